// qivxf render --animation: the WebP file decoded with libwebp's own demuxer
// against the frames the same run writes as PNG files.
#include <gtest/gtest.h>
#include <webp/demux.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <tuple>
#include <vector>

#include "tests/host.h"
#include "tests/tool_run.h"

namespace {

constexpr int kWidth = 64;
constexpr int kHeight = 36;
// Five steps give the five end times checked below and the frame files numbered 000 to 004.
constexpr int kSteps = 5;
// Lossy encoding of these small, detailed frames at the previews' quality
// stays within this many levels on average; a colour channel out of place
// is far beyond it.
constexpr double kLargestMeanError = 24.0;

// What decode() makes of a WebP file; when libwebp cannot open or read it, the size stays 0 and
// frames stays empty, so the checks fail rather than crash.
struct Animation {
    int width = 0;
    int height = 0;
    // Starts at 1 so that an unreadable file cannot pass the check that expects 0, an endless
    // loop.
    uint32_t loopCount = 1;
    std::vector<Picture> frames;   // RGB
    std::vector<int> endTimes;     // milliseconds from the start to the end of each frame
};

Animation decode(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const WebPData data{reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()};
    WebPAnimDecoderOptions options;
    Animation animation;
    if (!WebPAnimDecoderOptionsInit(&options)) return animation;
    // Each decoded canvas is 4 bytes a pixel in R, G, B, A order; the copy below keeps the first
    // 3.
    options.color_mode = MODE_RGBA;
    WebPAnimDecoder* decoder = WebPAnimDecoderNew(&data, &options);
    if (decoder == nullptr) return animation;
    WebPAnimInfo info;
    if (WebPAnimDecoderGetInfo(decoder, &info)) {
        animation.width = int(info.canvas_width);
        animation.height = int(info.canvas_height);
        animation.loopCount = info.loop_count;
        uint8_t* rgba = nullptr;
        int endTime = 0;
        // The buffer belongs to the decoder and is reused by the next call, so each frame is
        // copied out before the loop goes on; endTime counts milliseconds from the start.
        while (WebPAnimDecoderGetNext(decoder, &rgba, &endTime)) {
            Picture frame(animation.width, animation.height, 3);
            for (size_t pixel = 0; pixel < size_t(animation.width) * animation.height; ++pixel) {
                std::copy_n(rgba + pixel * 4, 3, frame.bytes.begin() + pixel * 3);
            }
            animation.frames.push_back(frame);
            animation.endTimes.push_back(endTime);
        }
    }
    WebPAnimDecoderDelete(decoder);
    return animation;
}

// Average absolute difference per byte: a 2-byte picture off by 48 in one byte scores 24. Pictures
// of unequal size, or empty ones, score infinity, so no less-than check passes with them.
double meanError(const Picture& a, const Picture& b) {
    if (a.bytes.size() != b.bytes.size() || a.bytes.empty()) return std::numeric_limits<double>::infinity();
    double sum = 0;
    for (size_t i = 0; i < a.bytes.size(); ++i) sum += std::abs(int(a.bytes[i]) - int(b.bytes[i]));
    return sum / double(a.bytes.size());
}

// The PNG the tool writes for one frame, for example QivXFBlack1-002.png for index 2, inside the
// folder.
std::string frameFile(const TempFolder& folder, const std::string& plugin, int index) {
    char name[64];
    std::snprintf(name, sizeof name, "%s-%03d.png", plugin.c_str(), index);
    return folder.file(name);
}

class ToolAnimation : public ::testing::TestWithParam<std::tuple<std::string, const char*>> {};

// Every frame of the run in order, each nearer to its own frame than to any
// other; the ends held, the frames between them quick; an endless loop.
TEST_P(ToolAnimation, ShowsTheFramesOfTheRunInALoop) {
    const auto& [plugin, depth] = GetParam();
    const TempFolder folder;
    const ToolRun run = runTool({"render", plugin, "--size", std::to_string(kWidth) + "x" + std::to_string(kHeight),
                                 "--depth", depth, "--steps", std::to_string(kSteps), "--frames", folder.path(),
                                 "--animation", folder.file("run.webp")});
    ASSERT_EQ(run.status, 0) << run.err;
    const Animation animation = decode(folder.file("run.webp"));
    EXPECT_EQ(animation.width, kWidth);
    EXPECT_EQ(animation.height, kHeight);
    EXPECT_EQ(animation.loopCount, 0u) << "0 loops for ever";
    // End times 400, 500, 600, 700 and 1100 mean durations of 400, 100, 100, 100 and 400 ms: the
    // first and last frames are held and those between are quick.
    EXPECT_EQ(animation.endTimes, (std::vector<int>{400, 500, 600, 700, 1100}));
    ASSERT_EQ(animation.frames.size(), size_t(kSteps));
    std::vector<Picture> frames;
    // Read as 3 bytes a pixel so they compare byte for byte with the RGB frames from decode().
    for (int index = 0; index < kSteps; ++index) frames.push_back(readTestPng(frameFile(folder, plugin, index), 3));
    for (int shown = 0; shown < kSteps; ++shown) {
        const double own = meanError(animation.frames[shown], frames[shown]);
        EXPECT_LT(own, kLargestMeanError) << "frame " << shown;
        for (int other = 0; other < kSteps; ++other) {
            if (other != shown) {
                // An own error below every other frame's shows the frames come in the run's order,
                // not merely that they look alike.
                EXPECT_LT(own, meanError(animation.frames[shown], frames[other]))
                    << "frame " << shown << " looks more like frame " << other;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Plugins, ToolAnimation,
                         ::testing::Values(std::make_tuple("QivXFBlack1", "24"), std::make_tuple("QivXFStretchH1", "32"),
                                           std::make_tuple("QivXFScrollV1", "24")),
                         [](const auto& info) {
                             // Gives test names such as QivXFStretchH1_32bit.
                             return std::get<0>(info.param) + "_" + std::get<1>(info.param) + "bit";
                         });

TEST(ToolAnimation, DefaultIsAboutTwoSeconds) {
    const TempFolder folder;
    const ToolRun run = runTool({"render", "QivXFBlack1", "--size", "32x18", "--animation", folder.file("a.webp")});
    ASSERT_EQ(run.status, 0) << run.err;
    const Animation animation = decode(folder.file("a.webp"));
    ASSERT_FALSE(animation.endTimes.empty());
    // About two seconds: the last frame ends between 1.5 and 2.5 s, over at least 10 frames.
    EXPECT_GE(animation.endTimes.back(), 1500);
    EXPECT_LE(animation.endTimes.back(), 2500);
    EXPECT_GE(animation.frames.size(), 10u);
}

}  // namespace
