#pragma once

#include "framework/plugin.h"

// Cross wipe: a cross of two equally thick bars, turned by 135 degrees and
// tiled by "Scale", grows from the tile centre; inside it the to-image shows,
// outside it the from-image. The edge is hard.
enum class CrossImages {
    Still,      // both images stay in place
    Scrolling,  // the to-image moves towards row 0 and the from-image away from it
};

void drawCrossWipe(PlugObj& instance, const Frame& frame, CrossImages images);
