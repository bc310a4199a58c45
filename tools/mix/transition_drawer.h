// One instance of a plug-in drawing the transition frames of a mix, through
// the two-input multi-frame call, or through processFrameCopy with the first
// input for a library without it (said once on standard error, before any
// progress bar).
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "host/plugin_host.h"

class TransitionDrawer {
public:
    // Parameters (index, value) are set once; Cross Fade is parameter `crossFade`.
    TransitionDrawer(const PluginLibrary& library, int width, int height,
                     const std::vector<std::pair<uint32_t, float>>& parameters, uint32_t crossFade);

    // The plug-in's picture of the two inputs (4-byte pixels) at this Cross Fade.
    const Picture& draw(const Picture& from, const Picture& to, float crossFade);

private:
    const PluginLibrary& library_;
    bool single_;
    PluginInstance instance_;
    uint32_t crossFade_;
    Picture output_;
};
