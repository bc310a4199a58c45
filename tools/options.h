// The command line of qivxf: a command, a plug-in name for render, and options.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

struct FrameSize {
    int width;
    int height;
};

struct Options {
    std::string command;  // "list", "render", "sheet", "help" or "--version"
    std::string plugin;   // render's plug-in name
    std::string pluginFolder;
    std::string fromFile;
    std::string toFile;
    std::optional<FrameSize> size;
    int bytesPerPixel = 3;
    bool single = false;
    std::optional<int> steps;
    std::vector<float> fader;
    std::vector<std::pair<std::string, float>> settings;  // parameter name, value
    std::string sheetFile;
    std::string framesFolder;
    std::string animationFile;
    bool force = false;  // render: replace the frames of an earlier run in --frames
};

// Reads and checks the command line; throws UsageError with a one-line message.
Options parseOptions(const std::vector<std::string>& arguments);

// "Name=value" of --set: a parameter's exact name and a value from 0 to 1.
// Throws UsageError.
std::pair<std::string, float> parameterSetting(const std::string& text);

// A whole number from low to high, the whole text and nothing else; throws
// UsageError naming the option `what`.
int wholeNumber(const std::string& text, const std::string& what, int low, int high);

// The help text.
const char* usageText();

// A fader value as a label: up to three decimals, at least one ("0.5", "0.167").
std::string faderLabel(float value);
