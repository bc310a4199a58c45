// What a transition is, independent of any host: its identity, its
// parameters by name, its per-instance state, its kernel and the traits the
// render path needs. Each plug-in defines one TransitionDefinition; the
// FreeFrame and frei0r front ends are built from it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

inline constexpr int kMaxParameters = 6;

// A parameter as hosts show it (`name`, `defaultValue`, `explanation`) and
// as kernels read it (`key`). Kernels shared by several plug-ins read one key
// whatever the host calls it ("Nr Of Lines", "Nr Of Scrollers").
struct ParameterSpec {
    const char* name;
    float defaultValue;
    const char* key;
    const char* explanation;
};

// An instance's parameter values, clamped into [0, 1], read by key.
struct ParameterValues {
    const ParameterSpec* specs;
    const float* values;
    int count;

    // A key the definition lacks reads 0; the golden digests, taken with
    // every parameter away from 0, would show it.
    float operator[](std::string_view key) const {
        for (int index = 0; index < count; ++index) {
            if (key == specs[index].key) return values[index];
        }
        return 0.0f;
    }
};

struct FrameGeometry {
    int width;
    int height;
    int bytesPerPixel;  // 3 or 4
    bool bottomUp;      // row 0 is the bottom of the picture
};

// What a renderer that draws the picture elsewhere (the web page's WebGL2
// renderer) needs of an instance's state to draw as the kernel does: a table
// of bytes, uploaded anew whenever its revision changes, and one number the
// frame's preparation chose.
struct StateForRenderer {
    const uint8_t* table = nullptr;
    size_t tableBytes = 0;
    uint32_t revision = 0;
    int32_t frameChoice = 0;
};

// Per-instance state of a transition beyond the common fields.
struct TransitionState {
    virtual ~TransitionState() = default;
    virtual StateForRenderer forRenderer() const { return {}; }
};

// One frame as a kernel sees it: the images, the resolved position, the
// parameters and the instance's state. Kernels only run strictly between the
// two ends, so mixStep is 1 to 254 and position lies in [1/255, 1). The
// output is never one of the inputs unless the kernel's definition says it
// may be (OutputUse::mayBeAnInput).
struct FrameContext : FrameGeometry {
    size_t rowBytes;
    size_t frameBytes;
    double position;
    int mixStep;
    const uint8_t* fromImage;
    const uint8_t* toImage;
    uint8_t* output;
    ParameterValues parameters;
    TransitionState* state;

    template <class State>
    State& stateAs() const {
        return static_cast<State&>(*state);
    }
};

using Kernel = void (*)(const FrameContext& frame);
using CreateState = std::unique_ptr<TransitionState> (*)(const FrameGeometry& geometry,
                                                         const ParameterValues& parameters);

// Whether a kernel may draw straight into an output that is also an input:
// only when each output byte depends on the same byte of the inputs alone, or
// each is read before it is written.
enum class OutputUse { mayBeAnInput, apartFromInputs };

struct TransitionDefinition {
    const char* name;  // at most 16 characters
    char id[5];
    uint32_t minorVersion;
    const char* description;
    int parameterCount;
    ParameterSpec parameters[kMaxParameters];
    Kernel draw;                          // the in-between picture
    OutputUse output;
    CreateState createState = nullptr;    // built at instantiate
    Kernel beforeEnds = nullptr;          // runs on every frame, also at the ends
    // Runs before draw on every frame between the ends: the frame's draws of
    // the random generator, kept in the state, so that a renderer that draws
    // the picture elsewhere advances the instance exactly as draw would.
    Kernel prepare = nullptr;
    bool leavesPixelsUnwritten = false;   // some output bytes keep what the output held
    bool typedParameters = true;          // FreeFrame's getParameterType answers "standard"
    bool multiFrameCall = true;           // FreeFrame's function code 16 reaches the kernel

    constexpr int indexOf(std::string_view parameterName) const {
        for (int index = 0; index < parameterCount; ++index) {
            if (parameterName == parameters[index].name) return index;
        }
        return -1;
    }

    // Ping Pong and Reverse sit at indices 1 and 2 of the transitions that have them.
    constexpr bool hasDirection() const { return indexOf("Ping Pong") == 1 && indexOf("Reverse") == 2; }
};

// Each plug-in library defines exactly one. The WebAssembly module, which
// holds them all, compiles each definition under its plug-in's name instead
// (kQivXFBlack1: web/CMakeLists.txt).
extern const TransitionDefinition kTransition;

// What every definition is checked for when it is compiled: names that fit
// hosts' 16-byte fields, four-character IDs, unique keys, the fader first.
constexpr bool wellFormed(const TransitionDefinition& definition) {
    const auto length = [](const char* text) { return std::string_view(text).size(); };
    if (length(definition.name) > 16 || length(definition.id) != 4) return false;
    if (definition.parameterCount < 1 || definition.parameterCount > kMaxParameters) return false;
    if (definition.indexOf("Cross Fade") != 0) return false;
    for (int index = definition.parameterCount; index < kMaxParameters; ++index) {
        if (definition.parameters[index].name != nullptr) return false;  // a miscounted list
    }
    for (int index = 0; index < definition.parameterCount; ++index) {
        const ParameterSpec& parameter = definition.parameters[index];
        if (parameter.name == nullptr || length(parameter.name) > 15 || parameter.explanation == nullptr ||
            parameter.key == nullptr || length(parameter.key) == 0) {
            return false;
        }
        for (int other = 0; other < index; ++other) {
            if (std::string_view(parameter.key) == definition.parameters[other].key) return false;
        }
    }
    return true;
}
