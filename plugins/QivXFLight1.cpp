#include "effects/fades/light_flash.h"

// No work buffer: each output byte depends only on the same byte of the inputs.
const PluginDefinition kPlugin{
    .identity = identityOf("QivXFLight1"),
    .workBuffer = false,
    .draw = drawLightFlash,
};
