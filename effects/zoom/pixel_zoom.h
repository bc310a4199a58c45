#pragma once

#include "effects/transition.h"

// Zoom into one pixel: the to-image grows out of its centre pixel to its full
// size, darkened by a lightened grey of the from-image, which is shrunk about
// the centre and repeated across the frame. "Mix Sin Mix" bends the blend
// between the two layers towards a steep sine.
void drawPixelZoom(const FrameContext& frame);
