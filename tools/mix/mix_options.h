// The command line of `qivxf mix`.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

struct MixOptions {
    bool help = false;
    std::string first;   // clip A, which the mix starts with
    std::string second;  // clip B, which it ends with
    std::string transition;
    std::string output;
    std::string pluginFolder;  // empty: the default folder
    double duration = 1.0;     // seconds
    std::optional<double> offset;
    std::vector<std::pair<std::string, float>> settings;  // parameter name, value
    std::string codec;
    std::optional<int> crf;
};

// The arguments after "mix"; throws UsageError with a one-line message.
MixOptions parseMixOptions(const std::vector<std::string>& arguments);

const char* mixUsageText();
