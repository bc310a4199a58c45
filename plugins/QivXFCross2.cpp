#include "effects/wipes/cross_wipe.h"

// Both images scroll vertically, in opposite directions, while the cross grows.
// The work buffer takes the picture when a caller passes an input as the output.
const PluginDefinition kPlugin{
    .identity = identityOf("QivXFCross2"),
    .workBuffer = true,
    .draw = [](PlugObj& instance, const Frame& frame) {
        drawCrossWipe(instance, frame, CrossImages::Scrolling);
    },
};
