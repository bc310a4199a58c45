#pragma once

#include <memory>

#include "effects/transition.h"

// TV noise: the from-image dissolves into coloured snow, strongest in the
// middle of the fader, and the snow into the to-image. The snow is read from
// eight noise images dealt once per instance; every frame picks one of them.
std::unique_ptr<TransitionState> createNoiseStore(const FrameGeometry& geometry, const ParameterValues& parameters);
// Each frame between the ends draws which noise image it shows.
void pickNoiseImage(const FrameContext& frame);
void drawTvNoise(const FrameContext& frame);
