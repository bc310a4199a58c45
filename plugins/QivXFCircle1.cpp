#include "effects/wipes/circle_wipe.h"

// No work buffer: every output byte is copied from the same place of an input.
const PluginDefinition kPlugin{
    .identity = identityOf("QivXFCircle1"),
    .workBuffer = false,
    .draw = drawCircleWipe,
};
