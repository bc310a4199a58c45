#pragma once

#include <memory>

#include "effects/transition.h"

// Square pieces: the to-image arrives in a 3 x 3 grid whose outer pieces slide
// home from outside with black gaps between them, faded in over the from-image,
// which is magnified about the frame centre by "Piece Dist".
void drawSquarePieces(const FrameContext& frame);

// Per-column lookups and runs, and per-row ones, sized once for the instance's frame.
std::unique_ptr<TransitionState> createSquarePiecesState(const FrameGeometry& geometry, const ParameterValues& parameters);
