// Whole lines are copied from other places.
#include "effects/common_parameters.h"
#include "effects/lines/stretch.h"

// Like the row version, but drawing and state both use the column axis; the output again stays
// apart from both inputs, as lines are read from elsewhere.
constexpr TransitionDefinition kTransition{
    .name = "QivXFStretchV1",
    .id = "kq2s",
    .minorVersion = 948,
    .description = "2 input cross-fade transition; one input is stretched vertical ....",
    .parameterCount = 4,
    .parameters = {kCrossFade, kPingPong, kReverse, kNrOfParts},
    .draw = drawStretch<StretchAxis::Columns>,
    .output = OutputUse::apartFromInputs,
    .createState = createStretchState<StretchAxis::Columns>,
};
// The definition is checked at compile time, so one that wellFormed rejects stops the build.
static_assert(wellFormed(kTransition));
