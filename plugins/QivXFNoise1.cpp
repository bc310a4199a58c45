#include "effects/distortion/tv_noise.h"

// No work buffer: each output pixel depends only on the same pixel of the
// picture under the snow, and byte 3 of 4-byte pixels is written as 0.
const PluginDefinition kPlugin{
    .identity = identityOf("QivXFNoise1"),
    .workBuffer = false,
    .draw = drawTvNoise,
    .createState = createNoiseStore,
};
