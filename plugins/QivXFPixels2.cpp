#include "effects/distortion/scattered_pixels.h"

// The work buffer carries the scattered pixels from frame to frame; positions
// no pixel reaches keep what an earlier frame left there (black at first).
const PluginDefinition kPlugin{
    .identity = identityOf("QivXFPixels2"),
    .workBuffer = true,
    .draw = drawScatteredPixels,
    .createState = createScatterTable,
    .beforeEnds = followSwitch,
};
