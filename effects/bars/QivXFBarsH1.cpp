// The faces are read at other places than they are drawn.
#include "effects/common_parameters.h"
#include "effects/bars/bar_engine.h"
#include "effects/bars/rotating_bars.h"

// The output must be kept apart from both inputs, because a face reads its source at places other
// than where it draws. createBarLines keeps one span for each line of the longer side.
constexpr TransitionDefinition kTransition{
    .name = "QivXFBarsH1",
    .id = "kq2j",
    .minorVersion = 940,
    .description = "2 input cross-fade transition; rotating horizontal bars",
    .parameterCount = 5,
    .parameters = {kCrossFade, kPingPong, kReverse, kNrOfBars, kBarsPerspective},
    .draw = drawHorizontalBars,
    .output = OutputUse::apartFromInputs,
    .createState = createBarLines,
};
// The check runs at compile time, so a definition that fails wellFormed stops the build.
static_assert(wellFormed(kTransition));
