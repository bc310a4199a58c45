// The functions the JavaScript interface (web/qivxf.mjs) calls: what each
// transition of the table is, and instances that draw frames through the
// render path as a plug-in library's instances do.
#include <emscripten/emscripten.h>

#include <cstdint>
#include <memory>
#include <utility>

#include "framework/render.h"
#include "web/transition_table.h"

namespace {

const TransitionDefinition& definitionAt(int transition) { return transitionLibraries()[transition].definition; }

// A transition instance and the frames it draws between and into, made once
// at its geometry: JavaScript copies each frame's pictures in and the output
// out, and nothing is allocated per frame.
struct ModuleInstance {
    TransitionLibrary& library;
    // What qivxf_begin_frame answers, laid out for JavaScript to read: eight
    // bytes of position, then 32-bit fields.
    struct FrameStart {
        double position;
        int32_t mixStep;
        int32_t runsBackwards;  // the from-image is the second input
        uint32_t tableAddress;
        uint32_t tableBytes;
        uint32_t tableRevision;
        int32_t frameChoice;
    } frameStart;
    std::unique_ptr<TransitionInstance> transition;
    std::unique_ptr<uint8_t[]> from;
    std::unique_ptr<uint8_t[]> to;
    std::unique_ptr<uint8_t[]> output;
};

}  // namespace

// Transitions are numbered 0 to qivxf_transition_count() - 1 and parameters
// 0 to qivxf_parameter_count() - 1; JavaScript passes no other numbers.
extern "C" {

EMSCRIPTEN_KEEPALIVE int qivxf_transition_count() { return static_cast<int>(transitionLibraries().size()); }

EMSCRIPTEN_KEEPALIVE const char* qivxf_name(int transition) { return definitionAt(transition).name; }

EMSCRIPTEN_KEEPALIVE const char* qivxf_id(int transition) { return definitionAt(transition).id; }

EMSCRIPTEN_KEEPALIVE uint32_t qivxf_minor_version(int transition) { return definitionAt(transition).minorVersion; }

EMSCRIPTEN_KEEPALIVE const char* qivxf_description(int transition) { return definitionAt(transition).description; }

// Whether some output bytes keep what the output held: JavaScript then copies
// the caller's output in before drawing.
EMSCRIPTEN_KEEPALIVE bool qivxf_leaves_pixels_unwritten(int transition) {
    return definitionAt(transition).leavesPixelsUnwritten;
}

EMSCRIPTEN_KEEPALIVE int qivxf_parameter_count(int transition) { return definitionAt(transition).parameterCount; }

EMSCRIPTEN_KEEPALIVE const char* qivxf_parameter_name(int transition, int parameter) {
    return definitionAt(transition).parameters[parameter].name;
}

EMSCRIPTEN_KEEPALIVE float qivxf_parameter_default(int transition, int parameter) {
    return definitionAt(transition).parameters[parameter].defaultValue;
}

EMSCRIPTEN_KEEPALIVE const char* qivxf_parameter_explanation(int transition, int parameter) {
    return definitionAt(transition).parameters[parameter].explanation;
}

// Null for a geometry no instance takes (as a plug-in's instantiate refuses
// it). The transition's state is made here, drawing from its own generator.
EMSCRIPTEN_KEEPALIVE ModuleInstance* qivxf_create(int transition, int width, int height, int bytesPerPixel,
                                                  bool bottomUp) {
    TransitionLibrary& library = transitionLibraries()[transition];
    useRandomGenerator(library.random);
    std::unique_ptr<TransitionInstance> instance =
        createTransitionInstance(library.definition, FrameGeometry{width, height, bytesPerPixel, bottomUp});
    if (instance == nullptr) return nullptr;
    const size_t frameBytes = instance->frameBytes();
    const auto frame = [frameBytes] { return std::unique_ptr<uint8_t[]>(new uint8_t[frameBytes]()); };
    return new ModuleInstance{library, {}, std::move(instance), frame(), frame(), frame()};
}

EMSCRIPTEN_KEEPALIVE uint8_t* qivxf_from(ModuleInstance* instance) { return instance->from.get(); }

EMSCRIPTEN_KEEPALIVE uint8_t* qivxf_to(ModuleInstance* instance) { return instance->to.get(); }

EMSCRIPTEN_KEEPALIVE uint8_t* qivxf_output(ModuleInstance* instance) { return instance->output.get(); }

// Stored as given, as a FreeFrame host's value is: the frame clamps it.
EMSCRIPTEN_KEEPALIVE void qivxf_set_parameter(ModuleInstance* instance, int parameter, float value) {
    instance->transition->parameterValues[parameter] = value;
}

// One frame from the instance's from- and to-picture into its output, as the
// multi-frame call draws it.
EMSCRIPTEN_KEEPALIVE void qivxf_render(ModuleInstance* instance) {
    useRandomGenerator(instance->library.random);
    renderFrame(*instance->transition, instance->from.get(), instance->to.get(), instance->output.get());
}

// A frame up to its picture, for a renderer that draws it elsewhere (the
// WebGL2 renderer): the parameters clamped, the position resolved and the
// state advanced as qivxf_render would; the answer tells what to draw.
EMSCRIPTEN_KEEPALIVE const ModuleInstance::FrameStart* qivxf_begin_frame(ModuleInstance* instance) {
    useRandomGenerator(instance->library.random);
    const FrameContext frame =
        beginFrame(*instance->transition, instance->from.get(), instance->to.get(), instance->output.get());
    const TransitionState* state = instance->transition->state.get();
    const StateForRenderer shared = state != nullptr ? state->forRenderer() : StateForRenderer{};
    instance->frameStart = {frame.position,
                            frame.mixStep,
                            frame.fromImage != instance->from.get(),
                            static_cast<uint32_t>(reinterpret_cast<uintptr_t>(shared.table)),
                            static_cast<uint32_t>(shared.tableBytes),
                            shared.revision,
                            shared.frameChoice};
    return &instance->frameStart;
}

EMSCRIPTEN_KEEPALIVE float qivxf_parameter_value(ModuleInstance* instance, int parameter) {
    return instance->transition->parameterValues[parameter];
}

EMSCRIPTEN_KEEPALIVE void qivxf_free(ModuleInstance* instance) { delete instance; }

}  // extern "C"
