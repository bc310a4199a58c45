// Every output byte is copied from the same place of an input.
#include "effects/common_parameters.h"
#include "effects/wipes/circle_wipe.h"

constexpr TransitionDefinition kTransition{
    .name = "QivXFCircle1",
    .id = "kq32",
    .minorVersion = 949,
    .description = "2 input cross-fade transition; circle wipe",
    .parameterCount = 3,
    .parameters = {kCrossFade, kPingPong, kReverse},
    .draw = drawCircleWipe,
    .output = OutputUse::mayBeAnInput,
};
static_assert(wellFormed(kTransition));
