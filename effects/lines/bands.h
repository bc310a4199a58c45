#pragma once

#include "effects/transition.h"

// The parameters of the plug-ins drawn by this kernel, beside the fader.
inline constexpr ParameterSpec kNrOfLines{"Nr Of Lines", 0.23f, "bandCount", "Number of lines the picture is split into"};
inline constexpr ParameterSpec kNrOfScrollers{"Nr Of Scrollers", 0.23f, "bandCount", "Number of scrolling bands"};

// How the frame is cut: into bands of rows whose boundaries travel along x,
// or into bands of columns whose boundaries travel along y.
enum class BandLines { Rows, Columns };

// Reveal keeps both images in place and only moves the boundary; push slides
// the entering image in and shoves the leaving one out of the far side.
enum class BandMotion { Reveal, Push };

// Draws the frame cut into bands, even bands taking the to-image from the
// start of their lines, odd bands from the end.
void drawBands(const FrameContext& frame, float bandParameter, BandLines lines, BandMotion motion);

// The kernel of one plug-in of the family.
template <BandLines Lines, BandMotion Motion>
void drawBandKernel(const FrameContext& frame) {
    drawBands(frame, frame.parameters["bandCount"], Lines, Motion);
}
