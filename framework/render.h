// The one render path: every front end hands it the instance and the views of
// its two inputs and its output.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "effects/transition.h"
#include "framework/position.h"

// An instance of a transition, whichever host drives it: a plug-in library's
// front ends make it for the library's kTransition, the WebAssembly module for
// any transition of its table.
struct TransitionInstance {
    TransitionInstance(const TransitionDefinition& definition, const FrameGeometry& geometry)
        : definition(definition), geometry(geometry) {}

    const TransitionDefinition& definition;
    FrameGeometry geometry;
    float parameterValues[kMaxParameters] = {};
    DirectionState direction;
    // Where kernels that draw apart from their inputs draw when a caller
    // passes an input as the output; zero-filled, only for those kernels.
    std::unique_ptr<uint8_t[]> workBuffer;
    std::unique_ptr<TransitionState> state;

    size_t frameBytes() const {
        return static_cast<size_t>(geometry.width) * static_cast<size_t>(geometry.height) *
               static_cast<size_t>(geometry.bytesPerPixel);
    }
    ParameterValues parameters() const {
        return {definition.parameters, parameterValues, definition.parameterCount};
    }
};

// Null for a geometry no instance takes: an empty frame, pixels of other than
// 3 or 4 bytes, or a frame of more than 2^31 - 1 bytes. Throws std::bad_alloc.
std::unique_ptr<TransitionInstance> createTransitionInstance(const TransitionDefinition& definition,
                                                             const FrameGeometry& geometry);

// Keeps every parameter value inside [0, 1] (NaN becomes 0), in place.
void clampParameters(TransitionInstance& instance);

// What the output bytes hold that a kernel leaves alone (a trait of the
// definition): what the output held before, as FreeFrame hosts get it, or the
// from-image, for hosts that hand over recycled memory as the output.
enum class UnwrittenBytes { keepOutput, fromImage };

// A frame up to its picture: clamps the parameters, resolves the fader
// position and the direction, runs the definition's beforeEnds and, between
// the ends, its prepare. Answers the frame as the kernel would get it; a
// renderer that draws the picture elsewhere (the WebAssembly module's WebGL2
// companion) calls this alone and draws from what it answers and the state.
FrameContext beginFrame(TransitionInstance& instance, const uint8_t* first, const uint8_t* second,
                        uint8_t* output);

// Draws one frame: begins it as beginFrame does, then copies the from-image
// or the to-image at the two ends and runs the kernel in between. Every buffer is a frame of the instance's geometry;
// `output` may be either input (with UnwrittenBytes::fromImage only when it
// is no input). Answers the resolved position, from which a front end can
// learn the roles the inputs played.
ResolvedPosition renderFrame(TransitionInstance& instance, const uint8_t* first, const uint8_t* second,
                             uint8_t* output, UnwrittenBytes unwritten = UnwrittenBytes::keepOutput);
