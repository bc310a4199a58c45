// The plug-in as a frei0r mixer2: the frei0r entry points over the framework's
// instance and kernel. A frei0r instance is a framework instance at the frame
// size with 32-bit pixels; each update hands the kernel the host's two inputs
// and output through the multi-frame path, so no frame is copied on the way.
// The header declares the entry points with C linkage in mind and without a
// visibility; the libraries are built with hidden symbols and export these.
#pragma GCC visibility push(default)
extern "C" {
#include <frei0r.h>
}
#pragma GCC visibility pop

#include <cstdint>
#include <new>

#include "adapters/frei0r/parameters.h"
#include "framework/handlers.h"

static_assert(everyParameterExplained(), "a parameter of the family has no frei0r explanation");

namespace {

constexpr uint32_t kTopLeftOrigin = 1;  // frei0r frames start with the top row

struct Frei0rInstance {
    PlugObj* plug;
    FrameImage images[3];  // input 1, input 2, output: the host's buffers, per update
    MultiFrame frames;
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

// With no second input (a filter-style call) both roles are the first input.
void run(Frei0rInstance& instance, const uint32_t* first, const uint32_t* second, uint32_t* output) {
    if (first == nullptr || output == nullptr) return;
    // The kernels only read inputs; the image record has one pointer type for both.
    instance.images[0].fPixels = reinterpret_cast<uint8_t*>(const_cast<uint32_t*>(first));
    instance.images[1].fPixels = reinterpret_cast<uint8_t*>(const_cast<uint32_t*>(second));
    instance.images[2].fPixels = reinterpret_cast<uint8_t*>(output);
    instance.frames.fNumInputs = second != nullptr ? 2 : 1;
    processFrameMulti(*instance.plug, &instance.frames);
}

}  // namespace

extern "C" {

int f0r_init() { return 1; }

void f0r_deinit() {}

void f0r_get_plugin_info(f0r_plugin_info_t* info) {
    const IdentityRow& identity = kPlugin.identity;
    info->name = identity.name;
    info->author = "QivXF";
    info->plugin_type = F0R_PLUGIN_TYPE_MIXER2;
    info->color_model = F0R_COLOR_MODEL_RGBA8888;
    info->frei0r_version = FREI0R_MAJOR_VERSION;
    info->major_version = 3;
    info->minor_version = static_cast<int>(identity.minorVersion);
    info->num_params = static_cast<int>(identity.paramCount);
    info->explanation = identity.description;
}

void f0r_get_param_info(f0r_param_info_t* info, int index) {
    if (!validParameter(index)) return;
    const char* name = kPlugin.identity.params[index].fName;
    info->name = name;
    info->type = F0R_PARAM_DOUBLE;
    info->explanation = parameterExplanation(name);
}

f0r_instance_t f0r_construct(unsigned int width, unsigned int height) {
    const VideoInfoStruct video{width, height, FF_DEPTH_32, kTopLeftOrigin};
    PlugObj* plug = instantiate(&video);
    if (plug == nullptr) return nullptr;
    auto* instance = new (std::nothrow) Frei0rInstance{plug, {}, {}};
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

void f0r_destruct(f0r_instance_t handle) {
    auto* instance = static_cast<Frei0rInstance*>(handle);
    if (instance == nullptr) return;
    deInstantiate(instance->plug);
    delete instance;
}

// Values are stored as given; the kernel clamps them into [0, 1] on every frame.
void f0r_set_param_value(f0r_instance_t handle, f0r_param_t param, int index) {
    if (handle == nullptr || param == nullptr || !validParameter(index)) return;
    const double value = *static_cast<const f0r_param_double*>(param);
    slotOf(*static_cast<Frei0rInstance*>(handle), index).fValue = static_cast<float>(value);
}

void f0r_get_param_value(f0r_instance_t handle, f0r_param_t param, int index) {
    if (handle == nullptr || param == nullptr || !validParameter(index)) return;
    *static_cast<f0r_param_double*>(param) = slotOf(*static_cast<Frei0rInstance*>(handle), index).fValue;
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
