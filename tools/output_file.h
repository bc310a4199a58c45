// Writing what the tool makes: a file appears only when it is complete, and
// a failed write says why in the words of the system.
#pragma once

#include <cstddef>
#include <string>

// Writes the bytes beside `path` and renames them into it. The folder must
// exist. Throws std::runtime_error "cannot write PATH: REASON" when the file
// cannot be made, written in full (a full disk) or renamed.
void writeWholeFile(const std::string& path, const void* bytes, size_t size);

// Throws the error writeWholeFile would give at the end when the folder of
// `path` does not exist, so that a long run does not end in it.
void requireFolderOf(const std::string& path);
