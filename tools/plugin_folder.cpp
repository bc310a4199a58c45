/*
 * Chooses the plug-in folder. A folder given with --plugins is returned without any check.
 * Otherwise the program's own path, read from /proc/self/exe, gives the folder two levels above
 * it, whose plugins subfolder and then lib/freeframe subfolder are tried in that order.
 */
#include "tools/plugin_folder.h"

#include <filesystem>
#include <stdexcept>

namespace fs = std::filesystem;

std::string pluginFolder(const std::string& named) {
    if (!named.empty()) return named;
    std::error_code error;
    const fs::path program = fs::read_symlink("/proc/self/exe", error);
    if (error) throw std::runtime_error("cannot tell where qivxf is (" + error.message() + "); use --plugins DIR");
    const fs::path above = program.parent_path().parent_path();
    for (const fs::path& folder : {above / "plugins", above / "lib" / "freeframe"}) {
        // A folder that cannot be examined counts as absent, and the next candidate is tried.
        if (fs::is_directory(folder, error)) return folder.string();
    }
    throw std::runtime_error("no plug-in folder beside " + program.string() + " (" + (above / "plugins").string() +
                             " or " + (above / "lib" / "freeframe").string() + "); use --plugins DIR");
}
