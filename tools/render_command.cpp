// qivxf render NAME: one plug-in at a fader sequence, as a contact sheet or
// as numbered frames.
#include <new>
#include <optional>
#include <string>

#include "tools/animation_file.h"
#include "tools/catalog.h"
#include "tools/commands.h"
#include "tools/contact_sheet.h"
#include "tools/frame_folder.h"
#include "tools/inputs.h"
#include "tools/output_file.h"
#include "tools/png_file.h"
#include "tools/run_plan.h"
#include "tools/transition_run.h"

namespace {

constexpr FrameSize kDefaultSize{320, 180};
constexpr int kDefaultSteps = 9;
// An animation of about two seconds: the two ends held, the way between them quick.
constexpr int kAnimationSteps = 13;
// With 13 frames, 11 shown for 100 ms and the two ends for 400 ms add up to 1900 ms.
constexpr int kAnimationFrameTime = 100;  // milliseconds
constexpr int kAnimationEndTime = 400;

RunSettings settingsFor(const PluginInfo& plugin, const Options& options) {
    RunSettings settings;
    // An animation asks for 13 fader steps by default instead of 9; --fader or --steps override
    // both.
    settings.fader = faderSequence(options, options.animationFile.empty() ? kDefaultSteps : kAnimationSteps);
    settings.single = options.single;
    settings.parameters = parameterValues(plugin, options.settings);
    return settings;
}

}  // namespace

void renderTransition(const Options& options) {
    const OpenPlugin opened = openPlugin(options.plugin, options.pluginFolder);
    const PluginInfo& plugin = opened.info;
    const RunSettings settings = settingsFor(plugin, options);
    // Output folders are checked before the inputs load and any frame is drawn, so a bad path
    // fails without wasted work.
    if (!options.sheetFile.empty()) requireFolderOf(options.sheetFile);
    if (!options.animationFile.empty()) requireFolderOf(options.animationFile);
    const InputPictures inputs = loadInputs(options, kDefaultSize);
    std::optional<AnimationFile> animation;
    // The animation takes the first input's size, which every frame shares because the drawer is
    // made at that geometry.
    if (!options.animationFile.empty()) animation.emplace(options.animationFile, inputs.from.width, inputs.from.height);
    if (!options.framesFolder.empty()) prepareFrameFolder(options.framesFolder, plugin.name, options.force);
    try {
        SheetRow row{plugin.name, {}};
        Progress progress(settings.fader.size());
        const size_t last = settings.fader.size() - 1;
        // Each drawn frame goes to every output asked for: numbered PNGs, the sheet row and the
        // animation.
        const FrameSink sink = [&](size_t index, const Picture& frame) {
            if (!options.framesFolder.empty()) writePng(framePath(options.framesFolder, plugin.name, index), frame);
            if (!options.sheetFile.empty()) row.frames.push_back(frame);
            if (animation) animation->add(frame, index == 0 || index == last ? kAnimationEndTime : kAnimationFrameTime);
        };
        const bool oneInput = runTransition(opened, inputs.from, inputs.to, settings, sink, progress);
        // The sheet marks one input only when the library forced it, not when --single asked for
        // it.
        row.oneInput = oneInput && !settings.single;
        if (!options.sheetFile.empty()) {
            writePng(options.sheetFile, composeSheet(sheetCaption(options), faderLabels(settings.fader), {row}));
        }
        if (animation) animation->finish();
    } catch (const std::bad_alloc&) {
        throw memoryRanOut(inputs.from.width, inputs.from.height, inputs.from.bytesPerPixel);
    }
}
