// Short test clips made with the ffmpeg program, and videos read back with
// it, independently of the FFmpeg code inside the tool.
#pragma once

#include <string>
#include <vector>

#include "host/plugin_host.h"

// Runs ffmpeg with these arguments (after its own "-v error -y"); throws
// std::runtime_error when it fails.
void runFfmpeg(const std::string& arguments);

// Every frame of the video as 4-byte pixels (blue, green, red, unused).
std::vector<Picture> decodedFrames(const std::string& path, int width, int height);

// The sound as mono 32-bit float samples at this rate.
std::vector<float> decodedSound(const std::string& path, int sampleRate);

// The container's length in seconds, and its number of audio streams, as ffprobe tells them.
double containerSeconds(const std::string& path);
int soundStreamCount(const std::string& path);

// The codec names of the file's streams in order, one line each ("h264\naac\n").
std::string streamCodecs(const std::string& path);

// Root mean square of samples [from, to).
double rmsLevel(const std::vector<float>& samples, size_t from, size_t to);
