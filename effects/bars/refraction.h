#pragma once

#include <memory>

#include "effects/transition.h"

// The scene through a grid of tilting prisms: horizontal bars turn from the
// from-image to the to-image, then vertical bars re-slice that composite.
void drawRefraction(const FrameContext& frame);

// The bars' spans and the composite between the two passes.
std::unique_ptr<TransitionState> createRefractionState(const FrameGeometry& geometry,
                                                       const ParameterValues& parameters);
