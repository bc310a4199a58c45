// What the render and sheet commands share: the fader sequence and the
// labels of its frames.
#pragma once

#include <string>
#include <vector>

#include "tools/options.h"

// --fader as given, or --steps (else `defaultSteps`) positions from 0 to 1.
std::vector<float> faderSequence(const Options& options, int defaultSteps);

std::vector<std::string> faderLabels(const std::vector<float>& fader);
