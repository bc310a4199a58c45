// Both images scroll vertically, in opposite directions, while the cross grows.
#include "effects/common_parameters.h"
#include "effects/wipes/cross_wipe.h"

constexpr TransitionDefinition kTransition{
    .name = "QivXFCross2",
    .id = "kq31",
    .minorVersion = 916,
    .description = "2 input cross-fade transition; 'cross' wipe - variation 2",
    .parameterCount = 4,
    .parameters = {kCrossFade, kPingPong, kReverse, kCrossScale},
    .draw = drawCrossWipeKernel<CrossImages::Scrolling>,
    .output = OutputUse::apartFromInputs,
};
static_assert(wellFormed(kTransition));
