#pragma once

#include "effects/transition.h"

// Scale cross-fade: the to-image zooms out from an extreme close-up of its
// centre while the from-image zooms in and is washed towards a light grey;
// the two are cross-faded by the fader.
void drawScaleFade(const FrameContext& frame);
