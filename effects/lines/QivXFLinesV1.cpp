// Bands of columns; the to-image is revealed in place from row 0 in even
// bands and from the last row in odd ones.
#include "effects/common_parameters.h"
#include "effects/lines/bands.h"

constexpr TransitionDefinition kTransition{
    .name = "QivXFLinesV1",
    .id = "kq2w",
    .minorVersion = 948,
    .description = kLinesVDescription,
    .parameterCount = 4,
    .parameters = {kCrossFade, kPingPong, kReverse, kNrOfLines},
    .draw = drawBandKernel<BandLines::Columns, BandMotion::Reveal>,
    .output = OutputUse::apartFromInputs,
};
static_assert(wellFormed(kTransition));
