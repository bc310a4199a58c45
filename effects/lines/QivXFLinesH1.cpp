// Bands of rows; the to-image is revealed in place from the left in even
// bands and from the right in odd ones.
#include "effects/common_parameters.h"
#include "effects/lines/bands.h"

constexpr TransitionDefinition kTransition{
    .name = "QivXFLinesH1",
    .id = "kq2u",
    .minorVersion = 952,
    .description = kLinesHDescription,
    .parameterCount = 4,
    .parameters = {kCrossFade, kPingPong, kReverse, kNrOfLines},
    .draw = drawBandKernel<BandLines::Rows, BandMotion::Reveal>,
    .output = OutputUse::apartFromInputs,
};
static_assert(wellFormed(kTransition));
