#pragma once

#include <memory>

#include "effects/transition.h"

// The parameters of the plug-ins drawn by this kernel, beside the fader.
inline constexpr ParameterSpec kSwitch{"Switch", 0.0f, "switch", "Each change across 0.5 scatters the pixels anew"};

// Pixels: every pixel has a randomly dealt partner position, and while the
// fader runs its sampling position travels from the partner back home. The
// gathering variation draws every pixel at home from the to-image sampled on
// the way; the scattering one draws the cross-fade at the travelling position
// itself, so pixels no position reaches keep what earlier frames left.
std::unique_ptr<TransitionState> createPartnerTable(const FrameGeometry& geometry, const ParameterValues& parameters);
// The scattering variation's table also marks where pixels travel each frame.
std::unique_ptr<TransitionState> createScatterTable(const FrameGeometry& geometry, const ParameterValues& parameters);

// Deals a new table whenever "Switch" has changed side; runs on every frame,
// also at the ends of the fader.
void followSwitch(const FrameContext& frame);

void drawGatheredPixels(const FrameContext& frame);
void drawScatteredPixels(const FrameContext& frame);
