#include "effects/wipes/cross_wipe.h"

// Both images stand still; the cross cuts between them.
// The work buffer takes the picture when a caller passes an input as the output.
const PluginDefinition kPlugin{
    .identity = identityOf("QivXFCross1"),
    .workBuffer = true,
    .draw = [](PlugObj& instance, const Frame& frame) {
        drawCrossWipe(instance, frame, CrossImages::Still);
    },
};
