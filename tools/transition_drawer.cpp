#include "tools/transition_drawer.h"

#include <stdexcept>
#include <string>

#include "tools/options.h"

TransitionDrawer::TransitionDrawer(const OpenPlugin& plugin, int width, int height, int bytesPerPixel,
                                   const std::vector<std::pair<uint32_t, float>>& parameters, bool oneInputAsked,
                                   Progress& progress)
    : library_(plugin.library), progress_(progress), oneInput_(oneInputAsked),
      instance_(plugin.library, width, height, bytesPerPixel), crossFade_(parameterIndex(plugin.info, "Cross Fade")),
      output_(width, height, bytesPerPixel) {
    for (const auto& [index, value] : parameters) instance_.set(index, value);
}

uint32_t TransitionDrawer::drawOnce(const Picture& from, const Picture& to) {
    return oneInput_ ? instance_.processFrameCopy(from, output_) : instance_.processMulti(from, &to, output_);
}

// The multi-frame call is tried on the drawing instance itself rather than
// on a trial one: a library that takes it sees no extra frame, which matters
// for plug-ins whose random sequence or frame memory runs across calls.
const Picture& TransitionDrawer::draw(const Picture& from, const Picture& to, float crossFade) {
    instance_.set(crossFade_, crossFade);
    uint32_t result = drawOnce(from, to);
    if (result == FF_FAIL && !oneInput_ && firstFrame_) {
        progress_.note(library_.name() + " refuses the multi-frame call; drawn with one input");
        oneInput_ = true;
        result = drawOnce(from, to);
    }
    firstFrame_ = false;
    if (result == FF_FAIL) throw std::runtime_error(library_.name() + " failed to draw Cross Fade " + faderLabel(crossFade));
    return output_;
}
