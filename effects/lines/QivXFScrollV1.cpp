// Bands of columns; the to-image slides in from row 0 in even bands and
// from the last row in odd ones, pushing the from-image out.
#include "effects/common_parameters.h"
#include "effects/lines/bands.h"

constexpr TransitionDefinition kTransition{
    .name = "QivXFScrollV1",
    .id = "kq2v",
    .minorVersion = 939,
    .description = kLinesVDescription,
    .parameterCount = 4,
    .parameters = {kCrossFade, kPingPong, kReverse, kNrOfScrollers},
    .draw = drawBandKernel<BandLines::Columns, BandMotion::Push>,
    .output = OutputUse::apartFromInputs,
};
static_assert(wellFormed(kTransition));
