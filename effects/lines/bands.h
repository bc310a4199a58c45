#pragma once

#include "framework/plugin.h"

// How the frame is cut: into bands of rows whose boundaries travel along x,
// or into bands of columns whose boundaries travel along y.
enum class BandLines { Rows, Columns };

// Reveal keeps both images in place and only moves the boundary; push slides
// the entering image in and shoves the leaving one out of the far side.
enum class BandMotion { Reveal, Push };

// The band count read from "Nr Of Lines" / "Nr Of Scrollers".
constexpr int kBandParameter = 3;

// Draws the frame cut into bands, even bands taking the to-image from the
// start of their lines, odd bands from the end.
void drawBands(const Frame& frame, float bandParameter, BandLines lines, BandMotion motion);

// The kernel of one plug-in of the family.
template <BandLines Lines, BandMotion Motion>
void drawBandKernel(PlugObj& instance, const Frame& frame) {
    drawBands(frame, instance.param(kBandParameter), Lines, Motion);
}
