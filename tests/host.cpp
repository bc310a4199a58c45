#include "tests/host.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <stdexcept>

Picture::Picture(int width, int height, int bytesPerPixel, uint8_t fill)
    : width(width), height(height), bytesPerPixel(bytesPerPixel),
      bytes(size_t(width) * height * bytesPerPixel, fill) {}

Picture randomPicture(int width, int height, int bytesPerPixel, uint32_t seed) {
    Picture picture(width, height, bytesPerPixel);
    uint32_t state = seed * 2654435761u + 12345u;
    for (uint8_t& byte : picture.bytes) {
        state = state * 1664525u + 1013904223u;
        byte = static_cast<uint8_t>(state >> 24);
    }
    return picture;
}

std::string firstDifference(const Picture& actual, const Picture& expected) {
    if (actual.bytes.size() != expected.bytes.size()) return "sizes differ";
    for (size_t i = 0; i < actual.bytes.size(); ++i) {
        if (actual.bytes[i] != expected.bytes[i]) {
            const size_t pixel = i / actual.bytesPerPixel;
            std::ostringstream text;
            text << "first difference at x=" << pixel % actual.width << " y=" << pixel / actual.width
                 << " byte " << i % actual.bytesPerPixel << ": " << int(actual.bytes[i])
                 << " instead of " << int(expected.bytes[i]);
            return text.str();
        }
    }
    return "identical";
}

PluginLibrary::PluginLibrary(const std::string& name)
    : PluginLibrary(name, std::string(QIVXF_PLUGIN_DIR) + "/" + name + ".so") {}

PluginLibrary::PluginLibrary(const std::string& name, const std::string& path) : name_(name) {
#ifdef QIVXF_SANITIZE
    // Sanitizer runtimes lose track of a library's bookkeeping when it is
    // unmapped and report it as leaked; keep the code mapped in those builds.
    constexpr int kKeep = RTLD_NODELETE;
#else
    constexpr int kKeep = 0;
#endif
    handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | kKeep);
    if (handle_ == nullptr) throw std::runtime_error("cannot load " + path + ": " + dlerror());
    plugMain_ = reinterpret_cast<FFMixed (*)(uint32_t, FFMixed, void*)>(dlsym(handle_, "plugMain"));
    if (plugMain_ == nullptr) throw std::runtime_error(path + " has no plugMain");
}

PluginLibrary::~PluginLibrary() { dlclose(handle_); }

FFMixed PluginLibrary::call(uint32_t code, FFMixed input, void* instance) const {
    return plugMain_(code, input, instance);
}

uint32_t PluginLibrary::call(uint32_t code, uint32_t input, void* instance) const {
    FFMixed value{};
    value.PointerValue = nullptr;
    value.UIntValue = input;
    return call(code, value, instance).UIntValue;
}

uint32_t PluginLibrary::callPointer(uint32_t code, const void* input, void* instance) const {
    FFMixed value{};
    value.PointerValue = const_cast<void*>(input);
    return call(code, value, instance).UIntValue;
}

void* PluginLibrary::address(uint32_t code, uint32_t input, void* instance) const {
    FFMixed value{};
    value.PointerValue = nullptr;
    value.UIntValue = input;
    return call(code, value, instance).PointerValue;
}

PluginInstance::PluginInstance(const PluginLibrary& library, int width, int height, int bytesPerPixel,
                               uint32_t orientation)
    : library_(library), width_(width), height_(height), bytesPerPixel_(bytesPerPixel) {
    VideoInfoStruct video{uint32_t(width), uint32_t(height),
                          bytesPerPixel == 4 ? uint32_t{FF_DEPTH_32} : uint32_t{FF_DEPTH_24}, orientation};
    FFMixed input{};
    input.PointerValue = &video;
    FFMixed answer = library.call(FF_INSTANTIATE, input, nullptr);
    if (answer.UIntValue == FF_FAIL || answer.PointerValue == nullptr) {
        throw std::runtime_error("instantiate failed for " + library.name());
    }
    id_ = answer.PointerValue;
}

PluginInstance::~PluginInstance() { library_.call(FF_DEINSTANTIATE, 0, id_); }

uint32_t PluginInstance::set(uint32_t index, float value) const {
    SetParameterStruct record{};
    record.ParameterNumber = index;
    record.NewParameterValue.FloatValue = value;
    return library_.callPointer(FF_SETPARAMETER, &record, id_);
}

float PluginInstance::get(uint32_t index) const {
    const uint32_t bits = library_.call(FF_GETPARAMETER, index, id_);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

std::string PluginInstance::display(uint32_t index) const {
    const char* text = static_cast<const char*>(library_.address(FF_GETPARAMETERDISPLAY, index, id_));
    return text != nullptr ? std::string(text) : std::string("(null)");
}

uint32_t PluginInstance::processFrame(Picture& frame) const {
    return library_.callPointer(FF_PROCESSFRAME, frame.data(), id_);
}

uint32_t PluginInstance::processFrameCopy(const Picture& input, Picture& output) const {
    void* inputs[1] = {const_cast<uint8_t*>(input.bytes.data())};
    ProcessFrameCopyStruct record{1, inputs, output.data()};
    return library_.callPointer(FF_PROCESSFRAMECOPY, &record, id_);
}

FrameImage imageOf(Picture& picture) {
    return FrameImage{kFormatRgb, picture.bytesPerPixel, picture.data(), picture.width,
                      picture.height, nullptr, {0, 0}};
}

FrameImage imageOf(const Picture& picture) { return imageOf(const_cast<Picture&>(picture)); }

uint32_t PluginInstance::processMulti(const Picture& from, const Picture* to, Picture& output) const {
    FrameImage first = imageOf(from);
    FrameImage second = to != nullptr ? imageOf(*to) : FrameImage{};
    FrameImage out = imageOf(output);
    MultiFrame frames{};
    frames.fNumInputs = to != nullptr ? 2 : 1;
    frames.fInputs[0] = &first;
    frames.fInputs[1] = to != nullptr ? &second : nullptr;
    frames.fNumOutputs = 1;
    frames.fOutputs[0] = &out;
    return processMulti(frames);
}

uint32_t PluginInstance::processMulti(MultiFrame& frames) const {
    return library_.callPointer(QIV_PROCESSFRAMEMULTI, &frames, id_);
}

Picture PluginInstance::render(const Picture& from, const Picture& to) const {
    Picture output(width_, height_, bytesPerPixel_);
    if (processMulti(from, &to, output) != FF_SUCCESS) throw std::runtime_error("multi-frame call failed");
    return output;
}

StderrCapture::StderrCapture() {
    std::fflush(stderr);
    char path[] = "/tmp/qivxf-stderr-XXXXXX";
    fileFd_ = mkstemp(path);
    unlink(path);
    savedFd_ = dup(STDERR_FILENO);
    dup2(fileFd_, STDERR_FILENO);
}

std::string StderrCapture::text() {
    if (!done_) {
        std::fflush(stderr);
        dup2(savedFd_, STDERR_FILENO);
        close(savedFd_);
        lseek(fileFd_, 0, SEEK_SET);
        char buffer[4096];
        ssize_t count;
        while ((count = read(fileFd_, buffer, sizeof buffer)) > 0) text_.append(buffer, size_t(count));
        close(fileFd_);
        done_ = true;
    }
    return text_;
}

StderrCapture::~StderrCapture() { text(); }

std::vector<std::string> builtPlugins() {
    std::vector<std::string> names;
    std::istringstream list(QIVXF_PLUGINS);
    std::string name;
    while (std::getline(list, name, ',')) {
        if (!name.empty()) names.push_back(name);
    }
    return names;
}
