#include "effects/lines/bands.h"

// Bands of columns; the to-image slides in from row 0 in even bands and
// from the last row in odd ones, pushing the from-image out.
const PluginDefinition kPlugin{
    .identity = identityOf("QivXFScrollV1"),
    .workBuffer = true,
    .draw = drawBandKernel<BandLines::Columns, BandMotion::Push>,
};
