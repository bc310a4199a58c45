// The scattered picture lives in the state from frame to frame; positions no
// pixel reaches keep what an earlier frame left there (black at first).
#include "effects/common_parameters.h"
#include "effects/distortion/scattered_pixels.h"

constexpr TransitionDefinition kTransition{
    .name = "QivXFPixels2",
    .id = "kq2m",
    .minorVersion = 955,
    .description = "2 input cross-fade transition; 'Pixels' (?) experimental - variation 2",
    .parameterCount = 4,
    .parameters = {kCrossFade, kPingPong, kReverse, kSwitch},
    .draw = drawScatteredPixels,
    .output = OutputUse::mayBeAnInput,
    .createState = createScatterTable,
    .beforeEnds = followSwitch,
};
static_assert(wellFormed(kTransition));
