#include "effects/wipes/rotating_bars.h"

// The work buffer takes the bars when the output is also an input.
const PluginDefinition kPlugin{
    .identity = identityOf("QivXFBarsH1"),
    .workBuffer = true,
    .draw = drawHorizontalBars,
};
