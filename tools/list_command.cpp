// qivxf list: every plug-in in the folder with its identity and parameters,
// in an aligned table.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/catalog.h"
#include "tools/commands.h"

namespace {

using Line = std::vector<std::string>;

std::string defaultText(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", double(value));
    return text;
}

Line lineOf(const PluginInfo& plugin) {
    std::string parameters;
    for (const ParameterInfo& parameter : plugin.parameters) {
        parameters += (parameters.empty() ? "" : ", ") + parameter.name + "=" + defaultText(parameter.defaultValue);
    }
    const std::string version = std::to_string(plugin.majorVersion) + "." + std::to_string(plugin.minorVersion);
    return {plugin.name, plugin.id, version, parameters, plugin.description};
}

// Every column as wide as its widest cell; the last one is left ragged.
void printAligned(const std::vector<Line>& lines) {
    std::vector<size_t> widths(lines.front().size(), 0);
    for (const Line& line : lines) {
        for (size_t column = 0; column < line.size(); ++column) {
            widths[column] = std::max(widths[column], line[column].size());
        }
    }
    for (const Line& line : lines) {
        std::string text;
        for (size_t column = 0; column + 1 < line.size(); ++column) {
            text += line[column] + std::string(widths[column] - line[column].size() + 2, ' ');
        }
        std::printf("%s%s\n", text.c_str(), line.back().c_str());
    }
}

}  // namespace

void listPlugins(const Options& options) {
    std::vector<Line> lines{{"Name", "ID", "Version", "Parameters (defaults)", "Description"}};
    for (const FolderPlugin& plugin : folderPlugins(options.pluginFolder)) lines.push_back(lineOf(plugin.info));
    printAligned(lines);
}
