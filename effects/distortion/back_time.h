#pragma once

#include "effects/transition.h"

// The from-image with the two rows of every row pair blended into each other
// by the fader; with an odd height the last output row is left as it was.
void drawRowPairBlend(const FrameContext& frame);
