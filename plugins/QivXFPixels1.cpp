#include "effects/distortion/scattered_pixels.h"

// The work buffer is drawn in only when the output is also an input: every
// pixel is written every frame, each from the inputs alone.
const PluginDefinition kPlugin{
    .identity = identityOf("QivXFPixels1"),
    .workBuffer = true,
    .draw = drawGatheredPixels,
    .createState = createPartnerTable,
    .beforeEnds = followSwitch,
};
