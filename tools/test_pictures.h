// The two built-in pictures, generated at any size, so that every transition
// shows without picture files: colour bars over a grid, and a radial pattern.
#pragma once

#include "host/plugin_host.h"

// Eight vertical colour bars, a dark grid and a grey ramp along the bottom.
Picture colourBars(int width, int height, int bytesPerPixel);

// Hue turning around the centre, in bright and dark rings.
Picture radialPattern(int width, int height, int bytesPerPixel);
