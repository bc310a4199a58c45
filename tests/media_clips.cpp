/*
 * Runs the ffmpeg and ffprobe programs as shell commands and turns what they print into frames,
 * float samples, a duration, a stream count or a list of codec names. Every helper goes through
 * outputOf, so a command that cannot start or exits with a nonzero status throws
 * std::runtime_error. Paths are placed inside single quotes in the command line.
 */
#include "tests/media_clips.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace {

// Runs a shell command and returns its standard output.
std::string outputOf(const std::string& command) {
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) throw std::runtime_error("cannot run " + command);
    std::string output;
    char buffer[65536];
    // Reads in 64 KiB chunks, appending each, until fread returns 0 at the end of the output.
    for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, got);
    // pclose gives the command's wait status, so any nonzero exit or a signal counts as failure
    // and the output is dropped.
    if (pclose(pipe) != 0) throw std::runtime_error("failed: " + command);
    return output;
}

std::string probe(const std::string& path, const std::string& what) {
    // csv=p=0 prints bare values, one line per entry, with no section names.
    return outputOf(std::string(QIVXF_FFPROBE) + " -v error " + what + " -of csv=p=0 '" + path + "'");
}

}  // namespace

void runFfmpeg(const std::string& arguments) {
    outputOf(std::string(QIVXF_FFMPEG) + " -nostdin -v error -y " + arguments);
}

std::vector<Picture> decodedFrames(const std::string& path, int width, int height) {
    const std::string bytes =
        outputOf(std::string(QIVXF_FFMPEG) + " -nostdin -v error -i '" + path + "' -f rawvideo -pix_fmt bgr0 -");
    // bgr0 is 4 bytes a pixel: 64x48 gives 12288 bytes a frame.
    const size_t frameBytes = size_t(width) * height * 4;
    // Any remainder means the video's size is not the one asked for; empty output passes and gives
    // zero frames.
    if (bytes.size() % frameBytes != 0) throw std::runtime_error(path + " is not " + std::to_string(width) + "x" + std::to_string(height));
    std::vector<Picture> frames;
    for (size_t at = 0; at < bytes.size(); at += frameBytes) {
        Picture frame(width, height, 4);
        std::memcpy(frame.data(), bytes.data() + at, frameBytes);
        frames.push_back(std::move(frame));
    }
    return frames;
}

std::vector<float> decodedSound(const std::string& path, int sampleRate) {
    const std::string bytes = outputOf(std::string(QIVXF_FFMPEG) + " -nostdin -v error -i '" + path +
                                       "' -ac 1 -ar " + std::to_string(sampleRate) + " -f f32le -");
    // Integer division drops any trailing bytes short of a whole sample.
    std::vector<float> samples(bytes.size() / sizeof(float));
    std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(float));
    return samples;
}

double containerSeconds(const std::string& path) { return std::stod(probe(path, "-show_entries format=duration")); }

int soundStreamCount(const std::string& path) {
    const std::string indexes = probe(path, "-select_streams a -show_entries stream=index");
    int count = 0;
    // ffprobe prints one line per audio stream, so the newlines count the streams; a file without
    // sound gives 0.
    for (char c : indexes) count += c == '\n';
    return count;
}

std::string streamCodecs(const std::string& path) { return probe(path, "-show_entries stream=codec_name"); }

double rmsLevel(const std::vector<float>& samples, size_t from, size_t to) {
    double sum = 0;
    for (size_t i = from; i < to; ++i) sum += double(samples[i]) * samples[i];
    return std::sqrt(sum / double(to - from));
}
