#include "framework/position.h"

#include <utility>

namespace {

int mixStepOf(double position) { return static_cast<int>(position * 255.0); }

void runBackwards(Transition& transition) {
    transition.position = 1.0 - transition.position;
    std::swap(transition.fromImage, transition.toImage);
    transition.mixStep = mixStepOf(transition.position);
}

// With Ping Pong off the fader's last movement decides the direction; resting
// keeps it. With Ping Pong on the flag is forced forwards but the last value is
// left alone, so switching Ping Pong off compares with the value from before.
bool fallingFader(DirectionState& state, double position, bool pingPongOn) {
    if (pingPongOn) {
        state.fBackwards = 0;
        return false;
    }
    if (state.fLastCrossFade > position) {
        state.fBackwards = 1;
    } else if (position > state.fLastCrossFade) {
        state.fBackwards = 0;
    }
    state.fLastCrossFade = position;
    return state.fBackwards == 1;
}

}  // namespace

Transition resolveTransition(float crossFade, const uint8_t* firstInput, const uint8_t* secondInput,
                             const DirectionControls* controls) {
    Transition transition{crossFade, 0, firstInput, secondInput};
    transition.mixStep = mixStepOf(transition.position);
    if (controls != nullptr) {
        if (fallingFader(*controls->state, transition.position, controls->pingPong >= 0.5f)) {
            runBackwards(transition);
        }
        if (controls->reverse > 0.5f) runBackwards(transition);
    }
    return transition;
}
