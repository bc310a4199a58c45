// Pixels are read from other places than the one written. There is no
// multi-frame call: hosts reach the kernel through processFrame and
// processFrameCopy only.
#include "effects/common_parameters.h"
#include "effects/wipes/square_pieces.h"

constexpr TransitionDefinition kTransition{
    .name = "QivXFPieces1",
    .id = "kq2q",
    .minorVersion = 919,
    .description = "2 input cross-fade transition; input 1 split into large square pieces revealing input 2 "
     "underneath",
    .parameterCount = 5,
    .parameters = {kCrossFade,
                   kPingPong,
                   kReverse,
                   {"Scale Up 1", 0.0f, "scaleUp", "How far the outer pieces travel"},
                   {"Piece Dist", 0.0f, "pieceDistance", "How far the outgoing picture is magnified behind the pieces"}},
    .draw = drawSquarePieces,
    .output = OutputUse::apartFromInputs,
    .createState = createSquarePiecesState,
    .typedParameters = false,
    .multiFrameCall = false,
};
static_assert(wellFormed(kTransition));
