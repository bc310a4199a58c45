// Whole lines are copied from other places.
#include "effects/common_parameters.h"
#include "effects/lines/stretch.h"

// Draws and sets up state for the row axis; the output stays apart from both inputs, as lines are
// read from other places than they are written.
constexpr TransitionDefinition kTransition{
    .name = "QivXFStretchH1",
    .id = "kq2r",
    .minorVersion = 938,
    .description = "2 input cross-fade transition; one input is stretched ....",
    .parameterCount = 4,
    .parameters = {kCrossFade, kPingPong, kReverse, kNrOfParts},
    .draw = drawStretch<StretchAxis::Rows>,
    .output = OutputUse::apartFromInputs,
    .createState = createStretchState<StretchAxis::Rows>,
};
// The definition is checked at compile time, so one that wellFormed rejects stops the build.
static_assert(wellFormed(kTransition));
