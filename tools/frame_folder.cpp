/*
 * Readies the folder for a render's numbered frames and names the frames in it. prepareFrameFolder
 * must run before the first frame is written. It makes the folder, finds this plug-in's frames
 * from an earlier run with isFrameOf, and then either refuses them or deletes them. framePath
 * builds names in the same pattern, so what it writes is what a later run finds.
 */
#include "tools/frame_folder.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <vector>

namespace fs = std::filesystem;

namespace {

// NAME-<digits>.png
bool isFrameOf(const std::string& file, const std::string& plugin) {
    const std::string prefix = plugin + "-";
    const std::string suffix = ".png";
    // The size test needs at least one character between prefix and suffix, so for plug-in "blur"
    // the name "blur-.png" fails while "blur-007.png" passes.
    if (file.size() <= prefix.size() + suffix.size() || file.rfind(prefix, 0) != 0 ||
        file.compare(file.size() - suffix.size(), suffix.size(), suffix) != 0) {
        return false;
    }
    const std::string number = file.substr(prefix.size(), file.size() - prefix.size() - suffix.size());
    return std::all_of(number.begin(), number.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
}

}  // namespace

void prepareFrameFolder(const std::string& folder, const std::string& plugin, bool replace) {
    std::error_code error;
    if (!fs::is_directory(folder) && !fs::create_directory(folder, error)) {
        throw std::runtime_error("cannot make folder \"" + folder + "\": " + error.message());
    }
    std::vector<fs::path> earlier;
    // With the error_code overload, a folder that cannot be opened gives an empty loop and sets
    // `error`, which is checked after the loop.
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        if (isFrameOf(entry.path().filename().string(), plugin)) earlier.push_back(entry.path());
    }
    if (error) throw std::runtime_error("cannot read folder \"" + folder + "\": " + error.message());
    if (earlier.empty()) return;
    if (!replace) {
        throw std::runtime_error("\"" + folder + "\" holds " + std::to_string(earlier.size()) + " frames of " +
                                 plugin + " from an earlier run; --force replaces them");
    }
    for (const fs::path& frame : earlier) {
        if (!fs::remove(frame, error)) {
            throw std::runtime_error("cannot remove \"" + frame.string() + "\": " + error.message());
        }
    }
    std::fprintf(stderr, "qivxf: removed %zu frames of %s from an earlier run in \"%s\"\n", earlier.size(),
                 plugin.c_str(), folder.c_str());
}

std::string framePath(const std::string& folder, const std::string& plugin, size_t index) {
    char number[16];
    // Padded to at least three digits: index 7 gives "blur-007.png" and 1234 gives
    // "blur-1234.png", which is still all digits for isFrameOf.
    std::snprintf(number, sizeof number, "%03zu", index);
    return (fs::path(folder) / (plugin + "-" + number + ".png")).string();
}
