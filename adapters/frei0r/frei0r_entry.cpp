// The plug-in as a frei0r mixer2: the frei0r entry points over the plug-in's
// transition instance, at the frame size with 32-bit pixels. Each update hands
// the render path the host's two inputs and its output, so no frame is copied
// on the way unless the host passes an input as the output.

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cstdint>
#include <memory>
#include <new>

#include "adapters/frei0r/entry_points.h"
#include "adapters/frei0r/opaque_output.h"
#include "adapters/frei0r/parameters.h"
#include "framework/pixels.h"
#include "framework/render.h"

namespace {

struct Frei0rInstance {
    std::unique_ptr<TransitionInstance> transition;
    // Where an update whose output is also an input is drawn first: the
    // inputs' alpha is read after the kernel drew.
    std::unique_ptr<uint8_t[]> separateOutput;
};

bool validParameter(int index) { return index >= 0 && index < kTransition.parameterCount; }

float& valueOf(frei0r::Instance handle, int index) {
    return static_cast<Frei0rInstance*>(handle)->transition->parameterValues[parameterSlot(kTransition, index)];
}

// The kernels only read inputs; frei0r frames are RGBA, 4 bytes a pixel.
const uint8_t* bytesOf(const uint32_t* pixels) { return reinterpret_cast<const uint8_t*>(pixels); }

// With no second input (a filter-style call) both roles are the first input.
void run(Frei0rInstance& instance, const uint32_t* first, const uint32_t* second, uint32_t* output) {
    if (first == nullptr || output == nullptr) return;
    TransitionInstance& transition = *instance.transition;
    const uint8_t* const from = bytesOf(first);
    const uint8_t* const to = bytesOf(second != nullptr ? second : first);
    uint8_t* const hostOutput = reinterpret_cast<uint8_t*>(output);
    const size_t bytes = transition.frameBytes();
    const bool outputIsInput = sharesBytes(hostOutput, from, bytes) || sharesBytes(hostOutput, to, bytes);
    uint8_t* const target = outputIsInput ? instance.separateOutput.get() : hostOutput;
    const ResolvedPosition resolved = renderFrame(transition, from, to, target, UnwrittenBytes::fromImage);
    blendInputAlpha(target, resolved, static_cast<size_t>(transition.geometry.width) * transition.geometry.height);
    copyFrame(hostOutput, target, bytes);
}

}  // namespace

extern "C" {

int f0r_init() { return 1; }

void f0r_deinit() {}

void f0r_get_plugin_info(frei0r::PluginInfo* info) {
    info->name = kTransition.name;
    info->author = "QivXF";
    info->plugin_type = frei0r::kPluginTypeMixer2;
    info->color_model = frei0r::kColorModelRgba8888;
    info->frei0r_version = frei0r::kMajorVersion;
    info->major_version = 3;
    info->minor_version = static_cast<int>(kTransition.minorVersion);
    info->num_params = kTransition.parameterCount;
    info->explanation = kTransition.description;
}

void f0r_get_param_info(frei0r::ParamInfo* info, int index) {
    if (!validParameter(index)) return;
    const ParameterSpec& parameter = kTransition.parameters[index];
    info->name = parameter.name;
    info->type = frei0r::kParamDouble;
    info->explanation = parameter.explanation;
}

frei0r::Instance f0r_construct(unsigned int width, unsigned int height) {
    // Sides beyond the int range are refused as an empty frame is.
    const auto side = [](unsigned int length) { return length > INT32_MAX ? 0 : static_cast<int>(length); };
    auto* instance = new (std::nothrow) Frei0rInstance;
    if (instance == nullptr) return nullptr;
    try {
        instance->transition =
            createTransitionInstance(kTransition, FrameGeometry{side(width), side(height), 4, false});
        if (instance->transition != nullptr) {
            instance->separateOutput.reset(new uint8_t[instance->transition->frameBytes()]);
            return instance;
        }
    } catch (const std::bad_alloc&) {
    }
    delete instance;
    return nullptr;
}

void f0r_destruct(frei0r::Instance handle) { delete static_cast<Frei0rInstance*>(handle); }

// Values are stored as given, as far as a float holds them (a double beyond its
// range would not convert); the render path clamps them into [0, 1] on every frame.
void f0r_set_param_value(frei0r::Instance handle, frei0r::Param param, int index) {
    if (handle == nullptr || param == nullptr || !validParameter(index)) return;
    const double value = *static_cast<const frei0r::ParamDouble*>(param);
    const double representable = std::clamp(value, double{-FLT_MAX}, double{FLT_MAX});  // NaN stays NaN
    valueOf(handle, index) = static_cast<float>(representable);
}

void f0r_get_param_value(frei0r::Instance handle, frei0r::Param param, int index) {
    if (handle == nullptr || param == nullptr || !validParameter(index)) return;
    *static_cast<frei0r::ParamDouble*>(param) = valueOf(handle, index);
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
