// Both images stand still; the cross cuts between them in block copies.
#include "effects/common_parameters.h"
#include "effects/wipes/cross_wipe.h"

constexpr TransitionDefinition kTransition{
    .name = "QivXFCross1",
    .id = "kq30",
    .minorVersion = 919,
    .description = "2 input cross-fade transition; 'cross' wipe - variation 1",
    .parameterCount = 4,
    .parameters = {kCrossFade, kPingPong, kReverse, kCrossScale},
    .draw = drawCrossWipeKernel<CrossImages::Still>,
    .output = OutputUse::apartFromInputs,
};
static_assert(wellFormed(kTransition));
