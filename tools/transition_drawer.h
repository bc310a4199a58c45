// One instance of a plug-in drawing the frames of a transition, as a host
// does: parameters set once, Cross Fade for every frame. Both inputs go
// through the multi-frame call; with one input asked for, or for a library
// that refuses that call on the first frame, the first input goes through
// processFrameCopy (the refusal is said once, as a note of the progress bar).
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "host/plugin_host.h"
#include "tools/catalog.h"
#include "tools/progress.h"

class TransitionDrawer {
public:
    // Parameters (index, value) are set once.
    TransitionDrawer(const OpenPlugin& plugin, int width, int height, int bytesPerPixel,
                     const std::vector<std::pair<uint32_t, float>>& parameters, bool oneInputAsked,
                     Progress& progress);

    // The plug-in's picture of the inputs at this Cross Fade; a frame call
    // that fails is a std::runtime_error.
    const Picture& draw(const Picture& from, const Picture& to, float crossFade);

    // Whether the frames are drawn with the first input alone.
    bool oneInput() const { return fOneInput; }

private:
    uint32_t drawOnce(const Picture& from, const Picture& to);

    const PluginLibrary& fLibrary;
    Progress& fProgress;
    bool fOneInput;
    bool fFirstFrame = true;
    PluginInstance fInstance;
    uint32_t fCrossFade;
    Picture fOutput;
};
