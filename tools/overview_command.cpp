// qivxf sheet: one contact sheet of every plug-in in the folder, one row each.
#include <new>
#include <string>
#include <vector>

#include "tools/catalog.h"
#include "tools/commands.h"
#include "tools/contact_sheet.h"
#include "tools/inputs.h"
#include "tools/output_file.h"
#include "tools/png_file.h"
#include "tools/run_plan.h"
#include "tools/transition_run.h"

namespace {

// The sheet's default frame size and step count, matching the 160x90 and 7 given in the help text.
constexpr FrameSize kDefaultSize{160, 90};
constexpr int kDefaultSteps = 7;

}  // namespace

void renderOverview(const Options& options) {
    const std::vector<FolderPlugin> plugins = folderPlugins(options.pluginFolder);
    // The sheet's folder is checked before any plug-in runs, so a bad path fails at once instead
    // of after the whole run.
    requireFolderOf(options.sheetFile);
    const InputPictures inputs = loadInputs(options, kDefaultSize);
    RunSettings settings;
    settings.fader = faderSequence(options, kDefaultSteps);
    settings.single = options.single;
    try {
        std::vector<SheetRow> rows;
        // The progress total is one step for each plug-in and fader value.
        Progress progress(plugins.size() * settings.fader.size());
        for (const FolderPlugin& plugin : plugins) {
            const OpenPlugin opened(plugin.name, options.pluginFolder);
            rows.push_back({opened.info.name, {}});
            // The frame index is ignored; each frame is appended to the row pushed last, which
            // belongs to the current plug-in.
            const FrameSink sink = [&](size_t, const Picture& frame) { rows.back().frames.push_back(frame); };
            const bool oneInput = runTransition(opened, inputs.from, inputs.to, settings, sink, progress);
            // A row is marked as drawn with one input only when the plug-in fell back to it, not
            // when --single asked for one input.
            rows.back().oneInput = oneInput && !settings.single;
        }
        writePng(options.sheetFile, composeSheet(sheetCaption(options), faderLabels(settings.fader), rows));
    } catch (const std::bad_alloc&) {
        throw memoryRanOut(inputs.from.width, inputs.from.height, inputs.from.bytesPerPixel);
    }
}
