#include "effects/distortion/pixel_zoom.h"
#include "effects/zoom_sampling.h"

// Each output pixel samples pixels elsewhere in the inputs, so the work buffer
// takes the picture when a caller passes an input as the output.
const PluginDefinition kPlugin{
    .identity = identityOf("QivXFImages1"),
    .workBuffer = true,
    .draw = drawPixelZoom,
    .createState = createZoomColumns,
};
