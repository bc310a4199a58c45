#pragma once

#include "effects/transition.h"

// Flash to light: a cross-fade of the two inputs brightened by a gain that
// rises from almost 1 at the ends of the fader to almost 2 in the middle.
void drawLightFlash(const FrameContext& frame);
