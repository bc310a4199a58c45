// What the mix needs to know of an input before decoding it: picture size,
// frame rate, pixel aspect, length and whether it has sound.
#pragma once

#include <string>

extern "C" {
#include <libavutil/rational.h>
}

struct ClipInfo {
    std::string path;
    int width = 0;
    int height = 0;
    AVRational frameRate{0, 1};    // frames a second
    AVRational pixelAspect{1, 1};  // width of a pixel over its height
    double seconds = 0;            // length of the video stream
    bool still = false;            // a single picture, shown for as long as needed
    bool hasSound = false;
    int sampleRate = 0;  // of the sound, when it has some
    int channels = 0;
};

// Opens the file and reads through its video packets (without decoding) to
// find its length. A file that cannot be read, has no video stream or no
// video frames is a std::runtime_error naming it.
ClipInfo probeClip(const std::string& path);
