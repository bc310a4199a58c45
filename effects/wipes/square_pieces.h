#pragma once

#include <memory>

#include "framework/plugin.h"

// Square pieces: the to-image arrives in a 3 x 3 grid whose outer pieces slide
// home from outside with black gaps between them, faded in over the from-image,
// which is magnified about the frame centre by "Piece Dist".
void drawSquarePieces(PlugObj& instance, const Frame& frame);

// Per-column lookups and two row lines, sized once for the instance's frame.
std::unique_ptr<EffectState> createSquarePiecesState(const PlugObj& instance);
