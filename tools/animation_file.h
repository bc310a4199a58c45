// A looping animation of a render's frames, as an animated WebP file.
#pragma once

#include <string>

#include "host/plugin_host.h"

struct WebPAnimEncoder;

class AnimationFile {
public:
    // The file is written by finish(). Throws UsageError when this qivxf was
    // built without libwebp's animation encoder.
    AnimationFile(std::string path, int width, int height);
    ~AnimationFile();
    AnimationFile(const AnimationFile&) = delete;
    AnimationFile& operator=(const AnimationFile&) = delete;

    // The next frame, shown for this long; only its colour bytes are used.
    void add(const Picture& frame, int milliseconds);

    // Encodes the frames into one endless loop and writes the file.
    void finish();

private:
    std::string fPath;
    WebPAnimEncoder* fEncoder = nullptr;
    int fTimestamp = 0;  // milliseconds from the start to the next frame
};
