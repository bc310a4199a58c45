/*
 * Drives a built frei0r library the way an editor's engine does. The library constructor finds the
 * file from the plug-in name, resolves all ten entry points and then calls f0r_init. Each instance
 * wraps one f0r_construct/f0r_destruct pair and holds its library by reference, so the library
 * must outlive every instance made from it. Pictures reach the entry points as 32-bit pixel
 * pointers into their byte storage, and the alpha helpers step through byte 3 of each 4-byte
 * pixel.
 */
#include "tests/frei0r_host.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace {

// Each picture handed over must have 4 bytes a pixel at the instance's size, because the plug-in
// reads and writes width × height 32-bit pixels from this pointer.
const uint32_t* pixelsOf(const Picture& picture) {
    return reinterpret_cast<const uint32_t*>(picture.bytes.data());
}

uint32_t* pixelsOf(Picture& picture) { return reinterpret_cast<uint32_t*>(picture.bytes.data()); }

}  // namespace

// Alpha is byte 3 of every 4-byte pixel, so stepping from index 3 by 4 overwrites only alpha and
// leaves the noise colours as they are.
Picture opaqueClip(int width, int height, uint32_t seed) {
    Picture picture = randomPicture(width, height, 4, seed);
    for (size_t i = 3; i < picture.bytes.size(); i += 4) picture.bytes[i] = 255;
    return picture;
}

Picture colours(Picture picture) {
    for (size_t i = 3; i < picture.bytes.size(); i += 4) picture.bytes[i] = 0;
    return picture;
}

bool everyPixelOpaque(const Picture& picture) {
    for (size_t i = 3; i < picture.bytes.size(); i += 4) {
        if (picture.bytes[i] != 255) return false;
    }
    return true;
}

// rfind with position 0 matches only a leading prefix. For example, "QivXFBlack1" becomes
// "Black1", then "black1", then "qivxf_black1". A name without the prefix is lowered whole. The
// cast to unsigned char keeps tolower defined for bytes above 127.
std::string frei0rName(const std::string& pluginName) {
    const std::string prefix = "QivXF";
    std::string name = pluginName.rfind(prefix, 0) == 0 ? pluginName.substr(prefix.size()) : pluginName;
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return "qivxf_" + name;
}

// All symbols are resolved before f0r_init, so a library missing any entry point throws before any
// of its code runs. If init throws, the destructor never runs and f0r_deinit is not called.
Frei0rLibrary::Frei0rLibrary(const std::string& pluginName, const std::string& folder)
    : fLibrary(folder + "/" + frei0rName(pluginName) + kLibrarySuffix) {
    resolve(init, "f0r_init");
    resolve(deinit, "f0r_deinit");
    resolve(getPluginInfo, "f0r_get_plugin_info");
    resolve(getParamInfo, "f0r_get_param_info");
    resolve(construct, "f0r_construct");
    resolve(destruct, "f0r_destruct");
    resolve(setParamValue, "f0r_set_param_value");
    resolve(getParamValue, "f0r_get_param_value");
    resolve(update, "f0r_update");
    resolve(update2, "f0r_update2");
    if (init() != 1) throw std::runtime_error(path() + ": f0r_init failed");
}

Frei0rLibrary::~Frei0rLibrary() { deinit(); }

// A missing symbol comes back as nullptr, and it is turned into an exception naming the library
// path and the symbol.
template <class Function>
void Frei0rLibrary::resolve(Function& function, const char* name) {
    function = reinterpret_cast<Function>(fLibrary.symbol(name));
    if (function == nullptr) throw std::runtime_error(path() + " has no " + name);
}

// The zero-initialised record leaves any field the library does not fill as zero or null. The
// out-of-range index test relies on this when it expects a null name.
frei0r::PluginInfo Frei0rLibrary::info() const {
    frei0r::PluginInfo info{};
    getPluginInfo(&info);
    return info;
}

frei0r::ParamInfo Frei0rLibrary::paramInfo(int index) const {
    frei0r::ParamInfo info{};
    getParamInfo(&info, index);
    return info;
}

Frei0rInstance::Frei0rInstance(const Frei0rLibrary& library, unsigned width, unsigned height)
    : fLibrary(library), fInstance(library.construct(width, height)) {
    if (fInstance == nullptr) throw std::runtime_error("f0r_construct failed for " + library.path());
}

Frei0rInstance::~Frei0rInstance() { fLibrary.destruct(fInstance); }

void Frei0rInstance::set(int index, double value) const {
    fLibrary.setParamValue(fInstance, &value, index);
}

// The -1.0 stays if the library ignores the index, and the out-of-range test checks for exactly
// that value.
double Frei0rInstance::get(int index) const {
    double value = -1.0;
    fLibrary.getParamValue(fInstance, &value, index);
    return value;
}

void Frei0rInstance::update2(const Picture& first, const Picture& second, Picture& output) const {
    // Time is always 0.0, and the third input is nullptr because a two-input mixer reads only the
    // first two frames.
    fLibrary.update2(fInstance, 0.0, pixelsOf(first), pixelsOf(second), nullptr, pixelsOf(output));
}

void Frei0rInstance::update(const Picture& input, Picture& output) const {
    fLibrary.update(fInstance, 0.0, pixelsOf(input), pixelsOf(output));
}
