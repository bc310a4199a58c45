#pragma once

#include "effects/transition.h"

// The parameters of the plug-ins drawn by this kernel, beside the fader.
inline constexpr ParameterSpec kCrossScale{"Scale", 0.0f, "scale", "Shrinks the cross so that it repeats across the frame"};

// Cross wipe: a cross of two equally thick bars, turned by 135 degrees and
// tiled by "Scale", grows from the tile centre; inside it the to-image shows,
// outside it the from-image. The edge is hard.
enum class CrossImages {
    Still,      // both images stay in place
    Scrolling,  // the to-image moves towards row 0 and the from-image away from it
};

void drawCrossWipe(const FrameContext& frame, CrossImages images);

// The kernel of one plug-in of the family.
template <CrossImages Images>
void drawCrossWipeKernel(const FrameContext& frame) {
    drawCrossWipe(frame, Images);
}
