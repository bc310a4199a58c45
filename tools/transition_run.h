// Drives one instance of a plug-in through a fader sequence, frame after
// frame, as a host does: parameters set once, then Cross Fade for every frame.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "host/plugin_host.h"
#include "tools/catalog.h"
#include "tools/progress.h"

struct RunSettings {
    std::vector<float> fader;                             // Cross Fade of each frame
    std::vector<std::pair<uint32_t, float>> parameters;   // index, value
    bool single = false;  // one input through processFrameCopy instead of the multi-frame call
};

using FrameSink = std::function<void(size_t index, const Picture& frame)>;

// Renders every fader value between `from` and `to` (unused with one
// input), hands each frame to the sink and advances the progress bar.
// Whether the frames were drawn with one input (asked for, or a library
// without the multi-frame call). A frame call that fails is a std::runtime_error.
bool runTransition(const OpenPlugin& plugin, const Picture& from, const Picture& to, const RunSettings& settings,
                   const FrameSink& sink, Progress& progress);
