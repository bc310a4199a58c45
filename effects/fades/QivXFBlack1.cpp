// Each output byte depends only on the same byte of the inputs.
#include "effects/common_parameters.h"
#include "effects/fades/black.h"

constexpr TransitionDefinition kTransition{
    .name = "QivXFBlack1",
    .id = "kq2z",
    .minorVersion = 895,
    .description = "2 input cross-fade transition; fade to black, and then fade in other input",
    .parameterCount = 1,
    .parameters = {kCrossFade},
    .draw = drawFadeThroughBlack,
    .output = OutputUse::mayBeAnInput,
};
static_assert(wellFormed(kTransition));
