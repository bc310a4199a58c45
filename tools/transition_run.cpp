/*
 * Makes one TransitionDrawer for the whole sequence, so state the plug-in keeps between frames
 * carries through, and reports whether it fell back to one input.
 */
#include "tools/transition_run.h"

#include "tools/transition_drawer.h"

bool runTransition(const OpenPlugin& plugin, const Picture& from, const Picture& to, const RunSettings& settings,
                   const FrameSink& sink, Progress& progress) {
    TransitionDrawer drawer(plugin, from.width, from.height, from.bytesPerPixel, settings.parameters,
                            settings.single, progress);
    for (size_t frame = 0; frame < settings.fader.size(); ++frame) {
        sink(frame, drawer.draw(from, to, settings.fader[frame]));
        progress.advance();
    }
    return drawer.oneInput();
}
