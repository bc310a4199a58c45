#pragma once

#include <memory>

#include "framework/plugin.h"

// Pixels: every pixel has a randomly dealt partner position, and while the
// fader runs its sampling position travels from the partner back home. The
// gathering variation draws every pixel at home from the to-image sampled on
// the way; the scattering one draws the cross-fade at the travelling position
// itself, so pixels no position reaches keep what earlier frames left.
std::unique_ptr<EffectState> createPartnerTable(const PlugObj& instance);
// The scattering variation's table also marks where pixels travel each frame.
std::unique_ptr<EffectState> createScatterTable(const PlugObj& instance);

// Deals a new table whenever "Switch" has changed side; runs on every frame,
// also at the ends of the fader.
void followSwitch(PlugObj& instance, const Frame& frame);

void drawGatheredPixels(PlugObj& instance, const Frame& frame);
void drawScatteredPixels(PlugObj& instance, const Frame& frame);
