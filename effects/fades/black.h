#pragma once

#include "framework/plugin.h"

// Fade through black: the from-image darkens to black by the middle of the
// fader, then the to-image comes up out of black.
void drawFadeThroughBlack(PlugObj& instance, const Frame& frame);
