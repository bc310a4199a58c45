#pragma once

#include "effects/transition.h"

// Inverse-colour flash: a cross-fade of the two inputs that shows, through the
// middle of the fader, the same cross-fade of their pale negatives.
void drawInverseFlash(const FrameContext& frame);
