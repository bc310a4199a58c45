#include "effects/distortion/refraction.h"

// The work buffer holds the composite of the horizontal bars between passes.
const PluginDefinition kPlugin{
    .identity = identityOf("QivXFRefraction1"),
    .workBuffer = true,
    .draw = drawRefraction,
};
