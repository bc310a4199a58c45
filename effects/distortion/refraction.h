#pragma once

#include "framework/plugin.h"

// The scene through a grid of tilting prisms: horizontal bars turn from the
// from-image to the to-image, then vertical bars re-slice that composite.
void drawRefraction(PlugObj& instance, const Frame& frame);
