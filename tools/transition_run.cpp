#include "tools/transition_run.h"

#include <stdexcept>

#include "tools/options.h"

namespace {

constexpr uint32_t kCrossFade = 0;

uint32_t drawFrame(const PluginInstance& instance, const Picture& from, const Picture& to, bool single,
                   Picture& output) {
    return single ? instance.processFrameCopy(from, output) : instance.processMulti(from, &to, output);
}

}  // namespace

bool runTransition(const PluginLibrary& library, const Picture& from, const Picture& to,
                   const RunSettings& settings, const FrameSink& sink, Progress& progress) {
    const PluginInstance instance(library, from.width, from.height, from.bytesPerPixel);
    for (const auto& [index, value] : settings.parameters) instance.set(index, value);
    Picture output(from.width, from.height, from.bytesPerPixel);
    bool single = settings.single;
    for (size_t frame = 0; frame < settings.fader.size(); ++frame) {
        instance.set(kCrossFade, settings.fader[frame]);
        uint32_t result = drawFrame(instance, from, to, single, output);
        if (result == FF_FAIL && !single && frame == 0) {
            progress.note(library.name() + " refuses the multi-frame call; drawn with one input");
            single = true;
            result = drawFrame(instance, from, to, single, output);
        }
        if (result == FF_FAIL) {
            throw std::runtime_error(library.name() + " failed to draw Cross Fade " +
                                     faderLabel(settings.fader[frame]));
        }
        sink(frame, output);
        progress.advance();
    }
    return single;
}
