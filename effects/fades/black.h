#pragma once

#include "effects/transition.h"

// Fade through black: the from-image darkens to black by the middle of the
// fader, then the to-image comes up out of black.
void drawFadeThroughBlack(const FrameContext& frame);
