// qivxf render NAME: one plug-in at a fader sequence, as a contact sheet or
// as numbered frames.
#include <new>
#include <string>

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

RunSettings settingsFor(const PluginInfo& plugin, const Options& options) {
    RunSettings settings;
    settings.fader = faderSequence(options, kDefaultSteps);
    settings.single = options.single;
    for (const auto& [name, value] : options.settings) {
        settings.parameters.emplace_back(parameterIndex(plugin, name), value);
    }
    return settings;
}

}  // namespace

void renderTransition(const Options& options) {
    const OpenPlugin opened = openPlugin(options.plugin, options.pluginFolder);
    const PluginLibrary& library = opened.library;
    const PluginInfo& plugin = opened.info;
    const RunSettings settings = settingsFor(plugin, options);
    if (!options.sheetFile.empty()) requireFolderOf(options.sheetFile);
    const InputPictures inputs = loadInputs(options, kDefaultSize);
    if (!options.framesFolder.empty()) prepareFrameFolder(options.framesFolder, plugin.name, options.force);
    try {
        SheetRow row{plugin.name, {}};
        Progress progress(settings.fader.size());
        runTransition(library, inputs.from, inputs.to, settings, [&](size_t index, const Picture& frame) {
            if (!options.framesFolder.empty()) writePng(framePath(options.framesFolder, plugin.name, index), frame);
            if (!options.sheetFile.empty()) row.frames.push_back(frame);
        }, progress);
        if (!options.sheetFile.empty()) writePng(options.sheetFile, composeSheet(faderLabels(settings.fader), {row}));
    } catch (const std::bad_alloc&) {
        throw memoryRanOut(inputs.from.width, inputs.from.height, inputs.from.bytesPerPixel);
    }
}
