#include "effects/lines/bands.h"

// Bands of rows; the to-image slides in from the left in even bands and
// from the right in odd ones, pushing the from-image out.
const PluginDefinition kPlugin{
    .identity = identityOf("QivXFScrollH1"),
    .workBuffer = true,
    .draw = drawBandKernel<BandLines::Rows, BandMotion::Push>,
};
