/*
 * Wraps one plug-in instance that draws a transition between two pictures at a given Cross Fade
 * value. The constructor first probes a separate throwaway instance with two black pictures to see
 * whether the plug-in accepts the two-input call. If it does not, every later draw passes only the
 * first picture through processFrameCopy. Fixed parameters are set once at construction, Cross
 * Fade is set before each draw, and every draw writes into the same output picture.
 */
#include "tools/mix/transition_drawer.h"

#include <cstdio>
#include <stdexcept>
#include <string>

namespace {

constexpr int kBytesPerPixel = 4;

// Asked of an instance of its own, so that the one that draws the mix sees
// only the mix's frames (some plug-ins remember earlier frames).
bool refusesTwoInputs(const PluginLibrary& library, int width, int height) {
    const PluginInstance trial(library, width, height, kBytesPerPixel);
    const Picture black(width, height, kBytesPerPixel);
    Picture output(width, height, kBytesPerPixel);
    // FF_FAIL from the two-input call on plain black pictures counts as refusal; any other result
    // counts as support.
    return trial.processMulti(black, &black, output) == FF_FAIL;
}

}  // namespace

TransitionDrawer::TransitionDrawer(const PluginLibrary& library, int width, int height,
                                   const std::vector<std::pair<uint32_t, float>>& parameters, uint32_t crossFade)
    : library_(library), single_(refusesTwoInputs(library, width, height)),
      instance_(library, width, height, kBytesPerPixel), crossFade_(crossFade),
      output_(width, height, kBytesPerPixel) {
    if (single_) {
        std::fprintf(stderr, "qivxf: %s refuses the multi-frame call; drawn with one input\n",
                     library.name().c_str());
    }
    for (const auto& [index, value] : parameters) instance_.set(index, value);
}

const Picture& TransitionDrawer::draw(const Picture& from, const Picture& to, float crossFade) {
    // Only Cross Fade changes from call to call; the other parameters keep the values the
    // constructor set.
    instance_.set(crossFade_, crossFade);
    const uint32_t result = single_ ? instance_.processFrameCopy(from, output_)
                                    : instance_.processMulti(from, &to, output_);
    if (result == FF_FAIL) {
        throw std::runtime_error(library_.name() + " failed to draw Cross Fade " + std::to_string(crossFade));
    }
    // The reference is to the same object on every call, and the next draw overwrites it.
    return output_;
}
