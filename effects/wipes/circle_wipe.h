#pragma once

#include "effects/transition.h"

// Circle wipe: a disc about the frame centre, growing with the fader, shows
// the to-image; outside it the from-image stays. The edge is hard.
void drawCircleWipe(const FrameContext& frame);
