#pragma once

#include "effects/transition.h"

// The parameters of the plug-ins drawn by this kernel, beside the fader.
inline constexpr ParameterSpec kNrOfBars{"Nr Of Bars", 0.25f, "barCount", "Number of rotating bars"};
inline constexpr ParameterSpec kBarsPerspective{"Perspective", 0.2f, "perspective", "Depth of the bars' turn"};

// Bars turning in perspective from their from-image face to their to-image
// face; whatever no face covers is black. Vertical bars are drawn column by
// column, horizontal bars row by row from row 0 in storage order.
void drawVerticalBars(const FrameContext& frame);
void drawHorizontalBars(const FrameContext& frame);
