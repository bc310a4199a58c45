#pragma once

#include <memory>

#include "framework/plugin.h"

// TV noise: the from-image dissolves into coloured snow, strongest in the
// middle of the fader, and the snow into the to-image. The snow is read from
// eight noise images dealt once per instance; every frame picks one of them.
std::unique_ptr<EffectState> createNoiseStore(const PlugObj& instance);
void drawTvNoise(PlugObj& instance, const Frame& frame);
