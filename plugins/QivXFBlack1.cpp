#include "effects/fades/black.h"

// No work buffer: the kernel writes every byte of the output itself.
const PluginDefinition kPlugin{
    .identity = identityOf("QivXFBlack1"),
    .workBuffer = false,
    .draw = drawFadeThroughBlack,
};
