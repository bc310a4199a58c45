#include "tests/frei0r_host.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace {

const uint32_t* pixelsOf(const Picture& picture) {
    return reinterpret_cast<const uint32_t*>(picture.bytes.data());
}

uint32_t* pixelsOf(Picture& picture) { return reinterpret_cast<uint32_t*>(picture.bytes.data()); }

}  // namespace

std::string frei0rName(const std::string& pluginName) {
    const std::string prefix = "QivXF";
    std::string name = pluginName.rfind(prefix, 0) == 0 ? pluginName.substr(prefix.size()) : pluginName;
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return "qivxf_" + name;
}

Frei0rLibrary::Frei0rLibrary(const std::string& pluginName)
    : library_(std::string(QIVXF_FREI0R_DIR) + "/" + frei0rName(pluginName) + kLibrarySuffix) {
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

template <class Function>
void Frei0rLibrary::resolve(Function& function, const char* name) {
    function = reinterpret_cast<Function>(library_.symbol(name));
    if (function == nullptr) throw std::runtime_error(path() + " has no " + name);
}

f0r_plugin_info_t Frei0rLibrary::info() const {
    f0r_plugin_info_t info{};
    getPluginInfo(&info);
    return info;
}

f0r_param_info_t Frei0rLibrary::paramInfo(int index) const {
    f0r_param_info_t info{};
    getParamInfo(&info, index);
    return info;
}

Frei0rInstance::Frei0rInstance(const Frei0rLibrary& library, unsigned width, unsigned height)
    : library_(library), instance_(library.construct(width, height)) {
    if (instance_ == nullptr) throw std::runtime_error("f0r_construct failed for " + library.path());
}

Frei0rInstance::~Frei0rInstance() { library_.destruct(instance_); }

void Frei0rInstance::set(int index, double value) const {
    library_.setParamValue(instance_, &value, index);
}

double Frei0rInstance::get(int index) const {
    double value = -1.0;
    library_.getParamValue(instance_, &value, index);
    return value;
}

void Frei0rInstance::update2(const Picture& first, const Picture& second, Picture& output) const {
    library_.update2(instance_, 0.0, pixelsOf(first), pixelsOf(second), nullptr, pixelsOf(output));
}

void Frei0rInstance::update(const Picture& input, Picture& output) const {
    library_.update(instance_, 0.0, pixelsOf(input), pixelsOf(output));
}
