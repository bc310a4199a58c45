// The folder of a render's numbered frames, NAME-000.png and on.
#pragma once

#include <cstddef>
#include <string>

// Makes the folder when it is missing (its parent must exist). Frames of
// this plug-in left in it by an earlier run would mix with the new ones, so
// they are refused, or with `replace` removed, which is said on standard
// error. Throws std::runtime_error.
void prepareFrameFolder(const std::string& folder, const std::string& plugin, bool replace);

std::string framePath(const std::string& folder, const std::string& plugin, size_t index);
