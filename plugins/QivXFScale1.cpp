#include "effects/lines/scale_fade.h"
#include "effects/zoom_sampling.h"

// Each output pixel samples pixels elsewhere in the inputs, so the work buffer
// takes the picture when a caller passes an input as the output.
const PluginDefinition kPlugin{
    .identity = identityOf("QivXFScale1"),
    .workBuffer = true,
    .draw = drawScaleFade,
    .createState = createZoomColumns,
};
