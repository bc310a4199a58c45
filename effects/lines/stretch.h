#pragma once

#include <memory>

#include "framework/plugin.h"

// Stretch transitions: the frame is cut into parts, and each part shows a
// squeezed slice of one input followed by a squeezed slice of the other.
// Whole lines are copied: rows for the horizontal variant, columns for the
// vertical one.
enum class StretchAxis { Rows, Columns };

// Room for one source line per output line, made once per instance.
template <StretchAxis Axis>
std::unique_ptr<EffectState> createStretchState(const PlugObj& instance);

template <StretchAxis Axis>
void drawStretch(PlugObj& instance, const Frame& frame);
