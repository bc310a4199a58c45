// The transition position: Cross Fade, Ping Pong and Reverse turned into a
// position, a mix step and the roles of the two inputs.
#pragma once

#include <cstdint>

struct DirectionState {
    int32_t backwards = 0;  // the direction flag: 1 while the fader last fell
    double lastCrossFade = 0.0;
};

struct ResolvedPosition {
    double position;  // 0 to 1
    int mixStep;      // trunc(position * 255)
    const uint8_t* fromImage;  // the first input, or the second when the transition runs backwards
    const uint8_t* toImage;

    bool atStart() const { return mixStep <= 0; }
    bool atEnd() const { return mixStep >= 255; }
};

// Plug-ins without Ping Pong and Reverse pass no direction state; the others
// pass their state and the (clamped) Ping Pong and Reverse values.
struct DirectionControls {
    DirectionState* state;
    float pingPong;
    float reverse;
};

ResolvedPosition resolvePosition(float crossFade, const uint8_t* firstInput, const uint8_t* secondInput,
                             const DirectionControls* controls);
