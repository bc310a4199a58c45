// qivxf list: every plug-in in the folder with its identity, parameters and
// description, in an aligned table that fits 100 columns.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/catalog.h"
#include "tools/commands.h"

namespace {

// Total line width; the wrapped text column gets whatever the identity columns leave.
constexpr size_t kTableWidth = 100;
constexpr size_t kColumnGap = 2;

// One table row before layout: the identity cells, and the pieces later wrapped into the text
// column.
struct Entry {
    std::vector<std::string> columns;      // name, ID, version
    std::vector<std::string> parameters;   // "Name=default"
    std::vector<std::string> description;  // its words
};

std::string defaultText(float value) {
    char text[32];
    // %g drops trailing zeros, so 0.5 prints as "0.5" and 1 as "1".
    std::snprintf(text, sizeof text, "%g", double(value));
    return text;
}

std::vector<std::string> wordsOf(const std::string& text) {
    std::vector<std::string> words;
    size_t start = 0;
    while (start < text.size()) {
        // npos is clamped to the end so the last word is still taken; runs of spaces give no empty
        // words, so "a  b" splits into "a" and "b".
        const size_t space = std::min(text.find(' ', start), text.size());
        if (space > start) words.push_back(text.substr(start, space - start));
        start = space + 1;
    }
    return words;
}

Entry entryOf(const PluginInfo& plugin) {
    Entry entry{{plugin.name, plugin.id, std::to_string(plugin.majorVersion) + "." +
                                             std::to_string(plugin.minorVersion)},
                {}, wordsOf(plugin.description)};
    for (const ParameterInfo& parameter : plugin.parameters) {
        entry.parameters.push_back(parameter.name + "=" + defaultText(parameter.defaultValue));
    }
    return entry;
}

// The pieces joined by the separator, in lines of at most `width`
// characters, broken only between pieces.
std::vector<std::string> wrapped(const std::vector<std::string>& pieces, const std::string& separator,
                                 size_t width) {
    std::vector<std::string> lines;
    std::string line;
    for (size_t index = 0; index < pieces.size(); ++index) {
        // Every piece but the last carries the separator, so a break after "A=1, " leaves a
        // trailing space that is trimmed below; a piece wider than `width` stands alone on its
        // line, unbroken.
        const std::string piece = pieces[index] + (index + 1 < pieces.size() ? separator : "");
        if (!line.empty() && line.size() + piece.size() > width) {
            while (!line.empty() && line.back() == ' ') line.pop_back();
            lines.push_back(line);
            line.clear();
        }
        line += piece;
    }
    // No pieces still give one empty line, because printTable reads the first line of every entry.
    if (!line.empty() || lines.empty()) lines.push_back(line);
    return lines;
}

// The identity columns as wide as their widest cell; parameters, then the
// description, wrapped in the space to their right.
void printTable(const std::vector<std::string>& titles, const std::vector<Entry>& entries) {
    std::vector<size_t> widths;
    for (const std::string& title : titles) widths.push_back(title.size());
    for (const Entry& entry : entries) {
        // Entries have one cell fewer than the titles; the last title heads the text column.
        for (size_t column = 0; column < entry.columns.size(); ++column) {
            widths[column] = std::max(widths[column], entry.columns[column].size());
        }
    }
    size_t indent = 0;
    // The text column starts after every identity column and its gap; continuation lines are
    // indented by this much.
    for (size_t column = 0; column + 1 < titles.size(); ++column) indent += widths[column] + kColumnGap;
    const size_t textWidth = kTableWidth - indent;
    auto printRow = [&](const std::vector<std::string>& cells, const std::string& text) {
        std::string line;
        for (size_t column = 0; column < cells.size(); ++column) {
            line += cells[column] + std::string(widths[column] - cells[column].size() + kColumnGap, ' ');
        }
        std::printf("%s%s\n", line.c_str(), text.c_str());
    };
    // Header row: all titles but the last as cells, and the last in the text column.
    printRow({titles.begin(), titles.end() - 1}, titles.back());
    for (const Entry& entry : entries) {
        std::vector<std::string> text = wrapped(entry.parameters, ", ", textWidth);
        const std::vector<std::string> description = wrapped(entry.description, " ", textWidth);
        // Description lines follow the parameter lines, so the description always starts on a
        // fresh line.
        text.insert(text.end(), description.begin(), description.end());
        printRow(entry.columns, text.front());
        for (size_t line = 1; line < text.size(); ++line) std::printf("%*s%s\n", int(indent), "", text[line].c_str());
    }
}

}  // namespace

void listPlugins(const Options& options) {
    std::vector<Entry> entries;
    // One row for each plug-in that folderPlugins returns, in its order.
    for (const FolderPlugin& plugin : folderPlugins(options.pluginFolder)) entries.push_back(entryOf(plugin.info));
    printTable({"Name", "ID", "Version", "Parameters (defaults), description"}, entries);
}
