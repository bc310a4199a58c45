// Each output byte depends only on the same byte of the inputs.
#include "effects/common_parameters.h"
#include "effects/fades/light_flash.h"

constexpr TransitionDefinition kTransition{
    .name = "QivXFLight1",
    .id = "kq2c",
    .minorVersion = 868,
    .description = "2 input cross-fade transition; flash towards brighter colors and back while crossfading",
    .parameterCount = 1,
    .parameters = {kCrossFade},
    .draw = drawLightFlash,
    .output = OutputUse::mayBeAnInput,
    .typedParameters = false,
};
static_assert(wellFormed(kTransition));
