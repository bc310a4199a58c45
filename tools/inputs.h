// The two input pictures of a run: from files or built in.
#pragma once

#include "host/plugin_host.h"
#include "tools/options.h"

struct InputPictures {
    Picture from;
    Picture to;
};

// The pictures of --from and --to at the run's depth; built-in pictures where a
// file is not given, at the other file's size, --size or `defaultSize`.
InputPictures loadInputs(const Options& options, FrameSize defaultSize);
