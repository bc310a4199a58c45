// Each output byte depends only on the same byte of the inputs.
#include "effects/common_parameters.h"
#include "effects/fades/inverse_flash.h"

constexpr TransitionDefinition kTransition{
    .name = "QivXFInvFlash1",
    .id = "kq2d",
    .minorVersion = 903,
    .description = "2 input cross-fade transition; flash to inverse colors while crossfading",
    .parameterCount = 1,
    .parameters = {kCrossFade},
    .draw = drawInverseFlash,
    .output = OutputUse::mayBeAnInput,
    .typedParameters = false,
};
static_assert(wellFormed(kTransition));
