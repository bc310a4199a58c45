#include "tools/transition_drawer.h"

#include <stdexcept>
#include <string>

#include "tools/options.h"

TransitionDrawer::TransitionDrawer(const OpenPlugin& plugin, int width, int height, int bytesPerPixel,
                                   const std::vector<std::pair<uint32_t, float>>& parameters, bool oneInputAsked,
                                   Progress& progress)
    : fLibrary(plugin.library), fProgress(progress), fOneInput(oneInputAsked),
      fInstance(plugin.library, width, height, bytesPerPixel), fCrossFade(parameterIndex(plugin.info, "Cross Fade")),
      fOutput(width, height, bytesPerPixel) {
    for (const auto& [index, value] : parameters) fInstance.set(index, value);
}

uint32_t TransitionDrawer::drawOnce(const Picture& from, const Picture& to) {
    return fOneInput ? fInstance.processFrameCopy(from, fOutput) : fInstance.processMulti(from, &to, fOutput);
}

// The multi-frame call is tried on the drawing instance itself rather than
// on a trial one: a library that takes it sees no extra frame, which matters
// for plug-ins whose random sequence or frame memory runs across calls.
const Picture& TransitionDrawer::draw(const Picture& from, const Picture& to, float crossFade) {
    fInstance.set(fCrossFade, crossFade);
    uint32_t result = drawOnce(from, to);
    if (result == FF_FAIL && !fOneInput && fFirstFrame) {
        fProgress.note(fLibrary.name() + " refuses the multi-frame call; drawn with one input");
        fOneInput = true;
        result = drawOnce(from, to);
    }
    fFirstFrame = false;
    if (result == FF_FAIL) throw std::runtime_error(fLibrary.name() + " failed to draw Cross Fade " + faderLabel(crossFade));
    return fOutput;
}
