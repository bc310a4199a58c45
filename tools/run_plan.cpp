/*
 * Turns the options into the fader positions of a run, a label for each position, and the caption
 * of the sheet built from them.
 */
#include "tools/run_plan.h"

std::vector<float> faderSequence(const Options& options, int defaultSteps) {
    if (!options.fader.empty()) return options.fader;
    const int steps = options.steps.value_or(defaultSteps);
    std::vector<float> fader;
    // The positions are evenly spaced from 0 to 1: 9 steps give 0, 0.125, 0.25 and so on up to 1.
    for (int step = 0; step < steps; ++step) fader.push_back(float(double(step) / (steps - 1)));
    return fader;
}

std::vector<std::string> faderLabels(const std::vector<float>& fader) {
    std::vector<std::string> labels;
    for (float value : fader) labels.push_back(faderLabel(value));
    return labels;
}

std::string sheetCaption(const Options& options) {
    // 3 bytes per pixel read as 24-bit.
    std::string caption = std::to_string(options.bytesPerPixel * 8) + "-bit frames, " +
                          (options.single ? "one input (--single)" : "two inputs");
    for (const auto& [name, value] : options.settings) caption += ", " + name + "=" + faderLabel(value);
    return caption;
}
