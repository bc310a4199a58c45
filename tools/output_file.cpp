/*
 * Writes files so that a file at the final path is always complete. The bytes go to PATH.partial,
 * which is renamed over PATH only after writing, flushing and closing have all succeeded, and the
 * partial file is removed on any failure. Errors carry the path and the system's message for
 * errno.
 */
#include "tools/output_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <stdexcept>

namespace {

std::runtime_error writeError(const std::string& path, int error) {
    return std::runtime_error("cannot write \"" + path + "\": " + std::strerror(error));
}

}  // namespace

void writeWholeFile(const std::string& path, const void* bytes, size_t size) {
    const std::string partial = path + ".partial";
    std::FILE* file = std::fopen(partial.c_str(), "wb");
    if (file == nullptr) throw writeError(path, errno);
    // A full disk may show only when the buffer is flushed or the file closed.
    int error = 0;
    // The first errno is kept; a failed close supplies the error only when nothing failed earlier.
    if (std::fwrite(bytes, 1, size, file) != size || std::fflush(file) != 0) error = errno;
    if (std::fclose(file) != 0 && error == 0) error = errno;
    if (error == 0 && std::rename(partial.c_str(), path.c_str()) != 0) error = errno;
    if (error != 0) {
        std::remove(partial.c_str());
        throw writeError(path, error);
    }
}

void requireFolderOf(const std::string& path) {
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    // ENOENT gives the same message a failed fopen in writeWholeFile would give; a path without a
    // folder part refers to the current folder and passes.
    if (!folder.empty() && !std::filesystem::is_directory(folder)) throw writeError(path, ENOENT);
}
