#include "effects/lines/bands.h"

// Bands of columns; the to-image is revealed in place from row 0 in even
// bands and from the last row in odd ones.
const PluginDefinition kPlugin{
    .identity = identityOf("QivXFLinesV1"),
    .workBuffer = true,
    .draw = drawBandKernel<BandLines::Columns, BandMotion::Reveal>,
};
