#include "framework/position.h"

#include <utility>

namespace {

int mixStepOf(double position) { return static_cast<int>(position * 255.0); }

void runBackwards(ResolvedPosition& resolved) {
    resolved.position = 1.0 - resolved.position;
    std::swap(resolved.fromImage, resolved.toImage);
    resolved.mixStep = mixStepOf(resolved.position);
}

// With Ping Pong off the fader's last movement decides the direction; resting
// keeps it. With Ping Pong on the flag is forced forwards but the last value is
// left alone, so switching Ping Pong off compares with the value from before.
bool fallingFader(DirectionState& state, double position, bool pingPongOn) {
    if (pingPongOn) {
        state.backwards = 0;
        return false;
    }
    if (state.lastCrossFade > position) {
        state.backwards = 1;
    } else if (position > state.lastCrossFade) {
        state.backwards = 0;
    }
    state.lastCrossFade = position;
    return state.backwards == 1;
}

}  // namespace

ResolvedPosition resolvePosition(float crossFade, const uint8_t* firstInput, const uint8_t* secondInput,
                             const DirectionControls* controls) {
    ResolvedPosition resolved{crossFade, 0, firstInput, secondInput};
    resolved.mixStep = mixStepOf(resolved.position);
    if (controls != nullptr) {
        if (fallingFader(*controls->state, resolved.position, controls->pingPong >= 0.5f)) {
            runBackwards(resolved);
        }
        if (controls->reverse > 0.5f) runBackwards(resolved);
    }
    return resolved;
}
