// The plug-in as a frei0r mixer2: the frei0r entry points over the framework's
// transition instance, at the frame size with 32-bit pixels; each update hands
// the render path the host's two inputs and output, so no frame is copied on
// the way.

// The header declares the entry points with C linkage in mind and without a
// visibility; the libraries are built with hidden symbols and export these.
#pragma GCC visibility push(default)
extern "C" {
#include <frei0r.h>
}
#pragma GCC visibility pop

#include <algorithm>
#include <cfloat>
#include <cstdint>
#include <memory>
#include <new>

#include "adapters/frei0r/parameters.h"
#include "framework/render.h"

namespace {

using Frei0rInstance = TransitionInstance;

bool validParameter(int index) { return index >= 0 && index < kTransition.parameterCount; }

float& valueOf(f0r_instance_t handle, int index) {
    return static_cast<Frei0rInstance*>(handle)->parameterValues[parameterSlot(kTransition, index)];
}

// The kernels only read inputs; frei0r frames are RGBA, 4 bytes a pixel.
const uint8_t* bytesOf(const uint32_t* pixels) { return reinterpret_cast<const uint8_t*>(pixels); }

// With no second input (a filter-style call) both roles are the first input.
void run(Frei0rInstance& instance, const uint32_t* first, const uint32_t* second, uint32_t* output) {
    if (first == nullptr || output == nullptr) return;
    renderFrame(instance, bytesOf(first), bytesOf(second != nullptr ? second : first),
                reinterpret_cast<uint8_t*>(output));
}

}  // namespace

extern "C" {

int f0r_init() { return 1; }

void f0r_deinit() {}

void f0r_get_plugin_info(f0r_plugin_info_t* info) {
    info->name = kTransition.name;
    info->author = "QivXF";
    info->plugin_type = F0R_PLUGIN_TYPE_MIXER2;
    info->color_model = F0R_COLOR_MODEL_RGBA8888;
    info->frei0r_version = FREI0R_MAJOR_VERSION;
    info->major_version = 3;
    info->minor_version = static_cast<int>(kTransition.minorVersion);
    info->num_params = kTransition.parameterCount;
    info->explanation = kTransition.description;
}

void f0r_get_param_info(f0r_param_info_t* info, int index) {
    if (!validParameter(index)) return;
    const ParameterSpec& spec = kTransition.parameters[index];
    info->name = spec.name;
    info->type = F0R_PARAM_DOUBLE;
    info->explanation = spec.explanation;
}

f0r_instance_t f0r_construct(unsigned int width, unsigned int height) {
    // Sides beyond the int range are refused as an empty frame is.
    const auto side = [](unsigned int length) { return length > INT32_MAX ? 0 : static_cast<int>(length); };
    try {
        return createTransitionInstance(FrameGeometry{side(width), side(height), 4, false}).release();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void f0r_destruct(f0r_instance_t handle) { delete static_cast<Frei0rInstance*>(handle); }

// Values are stored as given, as far as a float holds them (a double beyond its
// range would not convert); the kernel clamps them into [0, 1] on every frame.
void f0r_set_param_value(f0r_instance_t handle, f0r_param_t param, int index) {
    if (handle == nullptr || param == nullptr || !validParameter(index)) return;
    const double value = *static_cast<const f0r_param_double*>(param);
    const double representable = std::clamp(value, double{-FLT_MAX}, double{FLT_MAX});  // NaN stays NaN
    valueOf(handle, index) = static_cast<float>(representable);
}

void f0r_get_param_value(f0r_instance_t handle, f0r_param_t param, int index) {
    if (handle == nullptr || param == nullptr || !validParameter(index)) return;
    *static_cast<f0r_param_double*>(param) = valueOf(handle, index);
}

void f0r_update(f0r_instance_t handle, double, const uint32_t* inframe, uint32_t* outframe) {
    if (handle == nullptr) return;
    run(*static_cast<Frei0rInstance*>(handle), inframe, nullptr, outframe);
}

void f0r_update2(f0r_instance_t handle, double, const uint32_t* inframe1, const uint32_t* inframe2,
                 const uint32_t*, uint32_t* outframe) {
    if (handle == nullptr) return;
    run(*static_cast<Frei0rInstance*>(handle), inframe1, inframe2, outframe);
}

}  // extern "C"
