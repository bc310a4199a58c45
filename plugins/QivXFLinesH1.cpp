#include "effects/lines/bands.h"

// Bands of rows; the to-image is revealed in place from the left in even
// bands and from the right in odd ones.
const PluginDefinition kPlugin{
    .identity = identityOf("QivXFLinesH1"),
    .workBuffer = true,
    .draw = drawBandKernel<BandLines::Rows, BandMotion::Reveal>,
};
