/*
 * Wraps a loaded library's plugMain entry point in typed calls, for a host to drive FreeFrame
 * plug-ins. PluginLibrary sends initialise when it is built and deinitialise when it is destroyed.
 * PluginInstance sends instantiate with the frame size and depth, then passes the returned id as
 * the instance argument of every later call. Pictures reach the plug-in either as raw byte
 * pointers or wrapped as FrameImage records in a MultiFrame. An instance keeps a reference to its
 * library, so it must be destroyed before that library.
 */
#include "host/plugin_host.h"

#include <cstring>
#include <stdexcept>

Picture::Picture(int width, int height, int bytesPerPixel, uint8_t fill)
    : width(width), height(height), bytesPerPixel(bytesPerPixel),
      bytes(size_t(width) * height * bytesPerPixel, fill) {}

Picture sequencePicture(int width, int height, int bytesPerPixel, uint32_t state) {
    Picture picture(width, height, bytesPerPixel);
    for (uint8_t& byte : picture.bytes) {
        // A linear congruential step, modulo 2^32 through unsigned wrap-around. The state advances
        // before each byte, so the first byte comes from the state after `state`. The top byte is
        // taken because the low bits of such a sequence repeat quickly.
        state = state * 1664525u + 1013904223u;
        byte = static_cast<uint8_t>(state >> 24);
    }
    return picture;
}

PluginLibrary::PluginLibrary(const std::string& name, const std::string& folder)
    : fName(name), fLibrary(folder + "/" + name + kLibrarySuffix) {
    fPlugMain = reinterpret_cast<PlugMain>(fLibrary.symbol("plugMain"));
    if (fPlugMain == nullptr) {
        // The frei0r probe only changes the error message.
        const bool frei0r = fLibrary.symbol("f0r_construct") != nullptr;
        throw std::runtime_error(fLibrary.path() + (frei0r ? " is a frei0r library, not a FreeFrame plug-in"
                                                           : " exports no plugMain"));
    }
    // Throwing here skips the destructor, so deinitialise is not sent, but the already-built
    // fLibrary member still closes the library.
    if (call(FF_INITIALISE) == FF_FAIL) throw std::runtime_error(fLibrary.path() + " refuses to initialise");
}

PluginLibrary::~PluginLibrary() { call(FF_DEINITIALISE); }

FFMixed PluginLibrary::call(uint32_t code, FFMixed input, void* instance) const {
    return fPlugMain(code, input, instance);
}

uint32_t PluginLibrary::call(uint32_t code, uint32_t input, void* instance) const {
    // The pointer field is cleared first so that any bytes of the union beyond the 32-bit
    // UIntValue are zero.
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
    const FFMixed answer = call(code, value, instance);
    // A refusal fills only the low 32 bits; it is no address to read.
    return answer.UIntValue == FF_FAIL ? nullptr : answer.PointerValue;
}

PluginInstance::PluginInstance(const PluginLibrary& library, int width, int height, int bytesPerPixel,
                               uint32_t orientation)
    : fLibrary(library), fWidth(width), fHeight(height), fBytesPerPixel(bytesPerPixel) {
    // A depth of 4 selects 32-bit pixels; any other value selects 24-bit pixels.
    VideoInfoStruct video{uint32_t(width), uint32_t(height),
                          bytesPerPixel == 4 ? uint32_t{FF_DEPTH_32} : uint32_t{FF_DEPTH_24}, orientation};
    FFMixed input{};
    input.PointerValue = &video;
    FFMixed answer = library.call(FF_INSTANTIATE, input, nullptr);
    // A refusal and a null id are both rejected, because the id is passed to every later call.
    if (answer.UIntValue == FF_FAIL || answer.PointerValue == nullptr) {
        throw std::runtime_error("instantiate failed for " + library.name());
    }
    fId = answer.PointerValue;
}

PluginInstance::~PluginInstance() { fLibrary.call(FF_DEINSTANTIATE, 0, fId); }

uint32_t PluginInstance::set(uint32_t index, float value) const {
    SetParameterStruct record{};
    record.ParameterNumber = index;
    record.NewParameterValue.FloatValue = value;
    return fLibrary.callPointer(FF_SETPARAMETER, &record, fId);
}

float PluginInstance::get(uint32_t index) const {
    // The plug-in returns the float's bits in UIntValue. memcpy reinterprets them without breaking
    // aliasing rules.
    const uint32_t bits = fLibrary.call(FF_GETPARAMETER, index, fId);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

std::string PluginInstance::display(uint32_t index) const {
    const char* text = static_cast<const char*>(fLibrary.address(FF_GETPARAMETERDISPLAY, index, fId));
    // A refusal yields the text "(null)" rather than a null pointer.
    return text != nullptr ? std::string(text) : std::string("(null)");
}

uint32_t PluginInstance::processFrame(Picture& frame) const {
    // The frame is both input and output, so it is changed in place.
    return fLibrary.callPointer(FF_PROCESSFRAME, frame.data(), fId);
}

uint32_t PluginInstance::processFrameCopy(const Picture& input, Picture& output) const {
    // The record takes void* inputs, so const is cast away.
    void* inputs[1] = {const_cast<uint8_t*>(input.bytes.data())};
    ProcessFrameCopyStruct record{1, inputs, output.data()};
    return fLibrary.callPointer(FF_PROCESSFRAMECOPY, &record, fId);
}

FrameImage imageOf(Picture& picture) {
    return FrameImage{kFormatRgb, picture.bytesPerPixel, picture.data(), picture.width,
                      picture.height, nullptr, {0, 0}};
}

// Casts away const so both overloads share one body.
FrameImage imageOf(const Picture& picture) { return imageOf(const_cast<Picture&>(picture)); }

uint32_t PluginInstance::processMulti(const Picture& from, const Picture* to, Picture& output) const {
    FrameImage first = imageOf(from);
    // With one input, the second record stays value-initialised and nothing points to it.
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
    return fLibrary.callPointer(QIV_PROCESSFRAMEMULTI, &frames, fId);
}

Picture PluginInstance::render(const Picture& from, const Picture& to) const {
    // Fill defaults to 0, so the output starts as all-zero bytes.
    Picture output(fWidth, fHeight, fBytesPerPixel);
    if (processMulti(from, &to, output) != FF_SUCCESS) throw std::runtime_error("multi-frame call failed");
    return output;
}
