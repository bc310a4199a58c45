// The plug-in as a frei0r mixer2: the frei0r entry points over the framework's
// instance and kernel. A frei0r instance is a framework instance at the frame
// size with 32-bit pixels; each update hands the kernel the host's two inputs
// and output through the multi-frame path, so no frame is copied on the way.

#include <algorithm>
#include <cfloat>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

#include "adapters/frei0r/entry_points.h"
#include "adapters/frei0r/opaque_output.h"
#include "adapters/frei0r/parameters.h"
#include "framework/handlers.h"

static_assert(everyParameterExplained(), "a parameter of the family has no frei0r explanation");

namespace {

constexpr uint32_t kTopLeftOrigin = 1;  // frei0r frames start with the top row

struct Frei0rInstance {
    PlugObj* plug;
    FrameImage images[3];  // input 1, input 2, output: the host's buffers, per update
    MultiFrame frames;
    // An engine's in-place update is drawn here first: some kernels take an
    // output that is no input, as the front ends' own output image is, and
    // the output's alpha is blended from the inputs after the kernel drew.
    std::unique_ptr<uint8_t[]> separateOutput;
};

FrameImage hostImage(const PlugObj& plug) {
    return FrameImage{kFormatRgb, 4, nullptr, plug.width(), plug.height(), nullptr, {}};
}

bool validParameter(int index) {
    return index >= 0 && static_cast<uint32_t>(index) < kPlugin.identity.paramCount;
}

ParamSlot& slotOf(Frei0rInstance& instance, int index) {
    return instance.plug->fParams[parameterSlot(kPlugin.identity, index)];
}

// The kernels only read inputs; the image record has one pointer type for both.
uint8_t* bytesOf(const uint32_t* pixels) {
    return reinterpret_cast<uint8_t*>(const_cast<uint32_t*>(pixels));
}

bool overlaps(const uint8_t* a, const uint8_t* b, size_t bytes) {
    const auto start = [](const uint8_t* p) { return reinterpret_cast<uintptr_t>(p); };
    return b != nullptr && start(a) < start(b) + bytes && start(b) < start(a) + bytes;
}

// Where the kernel draws: the host's output, or the separate output when the
// host passed an input as the output. Every byte of it is written.
uint8_t* drawTarget(Frei0rInstance& instance, uint8_t* output) {
    const size_t bytes = instance.plug->frameBytes();
    const bool sharesInput = overlaps(output, instance.images[0].fPixels, bytes) ||
                             overlaps(output, instance.images[1].fPixels, bytes);
    return sharesInput ? instance.separateOutput.get() : output;
}

// With no second input (a filter-style call) both roles are the first input.
void run(Frei0rInstance& instance, const uint32_t* first, const uint32_t* second, uint32_t* output) {
    if (first == nullptr || output == nullptr) return;
    instance.images[0].fPixels = bytesOf(first);
    instance.images[1].fPixels = bytesOf(second);
    instance.frames.fNumInputs = second != nullptr ? 2 : 1;
    uint8_t* const hostOutput = bytesOf(output);
    uint8_t* const target = drawTarget(instance, hostOutput);
    instance.images[2].fPixels = target;
    if (processFrameMulti(*instance.plug, &instance.frames) != FF_SUCCESS) return;
    const PlugObj& plug = *instance.plug;
    blendInputAlpha(target, plug.fLastTransition, static_cast<size_t>(plug.width()) * plug.height());
    if (target != hostOutput) std::memcpy(hostOutput, target, plug.frameBytes());
}

}  // namespace

extern "C" {

int f0r_init() { return 1; }

void f0r_deinit() {}

void f0r_get_plugin_info(frei0r::PluginInfo* info) {
    const IdentityRow& identity = kPlugin.identity;
    info->name = identity.name;
    info->author = "QivXF";
    info->plugin_type = frei0r::kPluginTypeMixer2;
    info->color_model = frei0r::kColorModelRgba8888;
    info->frei0r_version = frei0r::kMajorVersion;
    info->major_version = 3;
    info->minor_version = static_cast<int>(identity.minorVersion);
    info->num_params = static_cast<int>(identity.paramCount);
    info->explanation = identity.description;
}

void f0r_get_param_info(frei0r::ParamInfo* info, int index) {
    if (!validParameter(index)) return;
    const char* name = kPlugin.identity.params[index].fName;
    info->name = name;
    info->type = frei0r::kParamDouble;
    info->explanation = parameterExplanation(name);
}

frei0r::Instance f0r_construct(unsigned int width, unsigned int height) {
    const VideoInfoStruct video{width, height, FF_DEPTH_32, kTopLeftOrigin};
    PlugObj* plug = instantiate(&video);
    if (plug == nullptr) return nullptr;
    plug->fBeforeUnwrittenDraw = startFromImage;
    auto* instance = new (std::nothrow) Frei0rInstance{plug, {}, {}, nullptr};
    if (instance != nullptr) {
        instance->separateOutput.reset(new (std::nothrow) uint8_t[plug->frameBytes()]);
        if (instance->separateOutput == nullptr) {
            delete instance;
            instance = nullptr;
        }
    }
    if (instance == nullptr) {
        deInstantiate(plug);
        return nullptr;
    }
    for (FrameImage& image : instance->images) image = hostImage(*plug);
    instance->frames.fInputs[0] = &instance->images[0];
    instance->frames.fInputs[1] = &instance->images[1];
    instance->frames.fNumOutputs = 1;
    instance->frames.fOutputs[0] = &instance->images[2];
    return instance;
}

void f0r_destruct(frei0r::Instance handle) {
    auto* instance = static_cast<Frei0rInstance*>(handle);
    if (instance == nullptr) return;
    deInstantiate(instance->plug);
    delete instance;
}

// Values are stored as given, as far as a float holds them (a double beyond its
// range would not convert); the kernel clamps them into [0, 1] on every frame.
void f0r_set_param_value(frei0r::Instance handle, frei0r::Param param, int index) {
    if (handle == nullptr || param == nullptr || !validParameter(index)) return;
    const double value = *static_cast<const frei0r::ParamDouble*>(param);
    const double representable = std::clamp(value, double{-FLT_MAX}, double{FLT_MAX});  // NaN stays NaN
    slotOf(*static_cast<Frei0rInstance*>(handle), index).fValue = static_cast<float>(representable);
}

void f0r_get_param_value(frei0r::Instance handle, frei0r::Param param, int index) {
    if (handle == nullptr || param == nullptr || !validParameter(index)) return;
    *static_cast<frei0r::ParamDouble*>(param) = slotOf(*static_cast<Frei0rInstance*>(handle), index).fValue;
}

void f0r_update(frei0r::Instance handle, double, const uint32_t* inframe, uint32_t* outframe) {
    if (handle == nullptr) return;
    run(*static_cast<Frei0rInstance*>(handle), inframe, nullptr, outframe);
}

void f0r_update2(frei0r::Instance handle, double, const uint32_t* inframe1, const uint32_t* inframe2,
                 const uint32_t*, uint32_t* outframe) {
    if (handle == nullptr) return;
    run(*static_cast<Frei0rInstance*>(handle), inframe1, inframe2, outframe);
}

}  // extern "C"
