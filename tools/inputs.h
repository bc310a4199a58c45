// The two input pictures of a run: from files or built in.
#pragma once

#include <stdexcept>

#include "host/plugin_host.h"
#include "tools/options.h"

struct InputPictures {
    Picture from;
    Picture to;
};

// The pictures of --from and --to at the run's depth; built-in pictures where a
// file is not given, at the other file's size, --size or `defaultSize`.
// Memory that ran out is a std::runtime_error saying for which size.
InputPictures loadInputs(const Options& options, FrameSize defaultSize);

// What to say when memory runs out for pictures of this size and depth.
std::runtime_error memoryRanOut(int width, int height, int bytesPerPixel);
