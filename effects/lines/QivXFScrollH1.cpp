// Bands of rows; the to-image slides in from the left in even bands and
// from the right in odd ones, pushing the from-image out.
#include "effects/common_parameters.h"
#include "effects/lines/bands.h"

constexpr TransitionDefinition kTransition{
    .name = "QivXFScrollH1",
    .id = "kq2t",
    .minorVersion = 946,
    .description = kLinesHDescription,
    .parameterCount = 4,
    .parameters = {kCrossFade, kPingPong, kReverse, kNrOfScrollers},
    .draw = drawBandKernel<BandLines::Rows, BandMotion::Push>,
    .output = OutputUse::apartFromInputs,
};
static_assert(wellFormed(kTransition));
