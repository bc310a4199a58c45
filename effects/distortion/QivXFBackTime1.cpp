// Each byte of a row pair is read before it is written; at odd heights the last
// row is left as the output held it. Nothing in the picture reads stored
// frames, so "Grab Time" is a parameter like any other.
#include "effects/common_parameters.h"
#include "effects/distortion/back_time.h"

constexpr TransitionDefinition kTransition{
    .name = "QivXFBackTime1",
    .id = "kq2x",
    .minorVersion = 956,
    .description = "2 input cross-fade transition, using a timebuffer going back, and then forward while fading "
     "in other input, quite effectful",
    .parameterCount = 2,
    .parameters = {kCrossFade,
                   {"Grab Time", 0.25f, "grabTime", "Kept for compatibility; does not change the picture"}},
    .draw = drawRowPairBlend,
    .output = OutputUse::mayBeAnInput,
    .leavesPixelsUnwritten = true,
};
static_assert(wellFormed(kTransition));
