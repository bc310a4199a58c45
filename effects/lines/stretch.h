#pragma once

#include <memory>

#include "effects/transition.h"

// The parameters of the plug-ins drawn by this kernel, beside the fader.
inline constexpr ParameterSpec kNrOfParts{"Nr Of Parts", 0.0f, "partCount", "Number of stretched parts"};

// Stretch transitions: the frame is cut into parts, and each part shows a
// squeezed slice of one input followed by a squeezed slice of the other.
// Whole lines are copied: rows for the horizontal variant, columns for the
// vertical one.
enum class StretchAxis { Rows, Columns };

// Room for one source line per output line, made once per instance.
template <StretchAxis Axis>
std::unique_ptr<TransitionState> createStretchState(const FrameGeometry& geometry, const ParameterValues& parameters);

template <StretchAxis Axis>
void drawStretch(const FrameContext& frame);
