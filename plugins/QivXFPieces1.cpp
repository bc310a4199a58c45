#include "effects/wipes/square_pieces.h"

// No work buffer: only the two front ends reach the kernel (there is no
// multi-frame call), and their output image is never one of the inputs.
const PluginDefinition kPlugin{
    .identity = identityOf("QivXFPieces1"),
    .workBuffer = false,
    .draw = drawSquarePieces,
    .createState = createSquarePiecesState,
};
