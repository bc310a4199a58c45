// What the render and sheet commands share: the fader sequence, the labels
// of its frames and the caption of their sheet.
#pragma once

#include <string>
#include <vector>

#include "tools/options.h"

// --fader as given, or --steps (else `defaultSteps`) positions from 0 to 1.
std::vector<float> faderSequence(const Options& options, int defaultSteps);

std::vector<std::string> faderLabels(const std::vector<float>& fader);

// What a sheet says it was drawn with: the bit depth, one input or two, and
// the parameters set ("24-bit frames, two inputs, Grab Time=0.2").
std::string sheetCaption(const Options& options);
