// The faces are read at other places than they are drawn.
#include "effects/common_parameters.h"
#include "effects/bars/bar_engine.h"
#include "effects/bars/rotating_bars.h"

constexpr TransitionDefinition kTransition{
    .name = "QivXFBarsV1",
    .id = "kq2k",
    .minorVersion = 944,
    .description = "2 input cross-fade transition; rotating vertical bars",
    .parameterCount = 5,
    .parameters = {kCrossFade, kPingPong, kReverse, kNrOfBars, kBarsPerspective},
    .draw = drawVerticalBars,
    .output = OutputUse::apartFromInputs,
    .createState = createBarLines,
};
static_assert(wellFormed(kTransition));
