// The row pass composes both images into the state's composite; the column
// pass reads only that, so the output may be either input.
#include "effects/common_parameters.h"
#include "effects/bars/refraction.h"

constexpr TransitionDefinition kTransition{
    .name = "QivXFRefraction1",
    .id = "kq2p",
    .minorVersion = 937,
    .description = "2 input cross-fade transition; 'Refraction' - experimental",
    .parameterCount = 5,
    .parameters = {kCrossFade,
                   kPingPong,
                   kReverse,
                   {"Nr Of Pieces", 0.5f, "barCount", "Number of bars the picture is refracted into"},
                   {"Perspective", 0.0f, "perspective", "Depth of the bars' turn"}},
    .draw = drawRefraction,
    .output = OutputUse::mayBeAnInput,
    .createState = createRefractionState,
};
static_assert(wellFormed(kTransition));
