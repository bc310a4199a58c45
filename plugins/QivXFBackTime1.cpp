#include "effects/distortion/row_pair_blend.h"

// No work buffer: each byte of a row pair is read before it is written. No time
// buffer either: nothing in the picture reads stored frames, so "Grab Time" is
// a parameter like any other and an instance keeps no frames of its own.
const PluginDefinition kPlugin{
    .identity = identityOf("QivXFBackTime1"),
    .workBuffer = false,
    .draw = drawRowPairBlend,
    .leavesPixelsUnwritten = true,  // the last row of an odd height
};
