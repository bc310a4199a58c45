#include "effects/fades/inverse_flash.h"

// No work buffer: each output byte depends only on the same byte of the inputs.
const PluginDefinition kPlugin{
    .identity = identityOf("QivXFInvFlash1"),
    .workBuffer = false,
    .draw = drawInverseFlash,
};
