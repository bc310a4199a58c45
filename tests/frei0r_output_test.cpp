// What editors need of a frei0r output beyond the FreeFrame picture: engines
// hand over recycled memory as the output, so every byte must be written on
// every frame; and they stack tracks by byte 3 of RGBA, so alpha must be the
// inputs' alpha carried through the transition, opaque for opaque inputs.
#include <gtest/gtest.h>
#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tests/frei0r_host.h"

namespace {

namespace fs = std::filesystem;

constexpr int kFullRange = 4;  // bytes per pixel of frei0r frames
constexpr int kAlpha = 3;

struct Size {
    int width;
    int height;
};

// Odd and even heights, odd and even widths.
const Size kSizes[] = {{1, 1}, {2, 3}, {7, 5}, {37, 23}, {36, 24}, {64, 49}};

// Frames in a row on one instance, every parameter but Cross Fade at `others`.
struct FrameRun {
    const char* what;
    float others;  // negative: the defaults stay
    std::vector<float> crossFades;
};

const FrameRun kFrameRuns[] = {
    {"defaults", -1.0f, {0.0f, 0.004f, 0.3f, 0.5f, 0.77f, 0.996f, 1.0f, 0.6f}},
    {"all others 0", 0.0f, {0.1f, 0.45f, 0.9f, 0.2f}},
    {"all others 1", 1.0f, {0.15f, 0.5f, 0.85f, 0.35f}},
    {"all others 0.6", 0.6f, {0.25f, 0.7f, 0.4f}},
};

void setOthers(const Frei0rInstance& instance, int count, float others) {
    if (others < 0.0f) return;
    for (int i = 1; i < count; ++i) instance.set(i, others);
}

Picture withAlpha(Picture picture, uint8_t alpha) {
    for (size_t i = kAlpha; i < picture.bytes.size(); i += kFullRange) picture.bytes[i] = alpha;
    return picture;
}

// The first pixel whose alpha lies outside [low, high], for failure messages.
std::string alphaOutside(const Picture& picture, int low, int high) {
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            const int alpha = picture.pixel(x, y)[kAlpha];
            if (alpha < low || alpha > high) {
                return "alpha " + std::to_string(alpha) + " at x=" + std::to_string(x) +
                       " y=" + std::to_string(y);
            }
        }
    }
    return "";
}

class Frei0rOutput : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        fLibrary = std::make_unique<Frei0rLibrary>(GetParam());
        fParameterCount = fLibrary->info().num_params;
    }

    std::unique_ptr<Frei0rLibrary> fLibrary;
    int fParameterCount = 0;
};

// Two fresh copies of the library, each with its own random state from the
// start, draw the same frames, one into outputs filled with 0x5A and one into
// outputs filled with 0xA5: a byte the plug-in did not write still differs.
TEST_P(Frei0rOutput, EveryOutputByteIsWrittenOnEveryFrame) {
    const TemporaryFolder copies;
    const fs::path fileName = fs::path(fLibrary->path()).filename();
    for (const char* folder : {"one", "other"}) {
        fs::create_directory(copies / folder);
        fs::copy_file(fLibrary->path(), copies / folder / fileName);
    }
    const Frei0rLibrary oneCopy(GetParam(), (copies / "one").string());
    const Frei0rLibrary otherCopy(GetParam(), (copies / "other").string());
    for (const Size size : kSizes) {
        const Picture first = randomPicture(size.width, size.height, kFullRange, 61);
        const Picture second = randomPicture(size.width, size.height, kFullRange, 62);
        for (const FrameRun& run : kFrameRuns) {
            Frei0rInstance one(oneCopy, size.width, size.height);
            Frei0rInstance other(otherCopy, size.width, size.height);
            setOthers(one, fParameterCount, run.others);
            setOthers(other, fParameterCount, run.others);
            for (const float crossFade : run.crossFades) {
                one.set(0, crossFade);
                other.set(0, crossFade);
                Picture onPattern(size.width, size.height, kFullRange, 0x5A);
                Picture onOtherPattern(size.width, size.height, kFullRange, 0xA5);
                one.update2(first, second, onPattern);
                other.update2(first, second, onOtherPattern);
                ASSERT_EQ(onPattern, onOtherPattern)
                    << size.width << "x" << size.height << ", " << run.what << ", Cross Fade " << crossFade
                    << ": not written, " << firstDifference(onPattern, onOtherPattern);
            }
        }
    }
}

TEST_P(Frei0rOutput, OpaqueInputsGiveAnOpaqueOutput) {
    for (const Size size : kSizes) {
        const Picture first = withAlpha(randomPicture(size.width, size.height, kFullRange, 71), 255);
        const Picture second = withAlpha(randomPicture(size.width, size.height, kFullRange, 72), 255);
        for (const FrameRun& run : kFrameRuns) {
            Frei0rInstance instance(*fLibrary, size.width, size.height);
            setOthers(instance, fParameterCount, run.others);
            for (const float crossFade : run.crossFades) {
                instance.set(0, crossFade);
                Picture output(size.width, size.height, kFullRange);
                instance.update2(first, second, output);
                ASSERT_EQ(alphaOutside(output, 255, 255), "")
                    << size.width << "x" << size.height << ", " << run.what << ", Cross Fade " << crossFade;
            }
        }
    }
}

// Input 1 transparent, input 2 opaque, the fader rising on the defaults (Ping
// Pong on, Reverse off): the output's alpha is one value in every pixel, the
// position's share of the way from 0 to 255, as the family blends any byte.
TEST_P(Frei0rOutput, AlphaFollowsThePositionFromInputOneToInputTwo) {
    const Size size{37, 23};
    const Picture first = withAlpha(randomPicture(size.width, size.height, kFullRange, 81), 0);
    const Picture second = withAlpha(randomPicture(size.width, size.height, kFullRange, 82), 255);
    const struct {
        float crossFade;
        int alpha;
    } expected[] = {{0.0f, 0}, {0.004f, 0}, {0.1f, 24}, {0.5f, 126}, {0.9f, 228}, {0.996f, 252}, {1.0f, 255}};
    Frei0rInstance instance(*fLibrary, size.width, size.height);
    for (const auto& step : expected) {
        instance.set(0, step.crossFade);
        Picture output(size.width, size.height, kFullRange);
        instance.update2(first, second, output);
        EXPECT_EQ(alphaOutside(output, step.alpha, step.alpha), "") << "Cross Fade " << step.crossFade;
    }
}

// With inputs of any alpha, each output pixel's alpha lies between the two
// inputs' alpha at that pixel.
TEST_P(Frei0rOutput, AlphaStaysBetweenTheInputsAlpha) {
    const Size size{37, 23};
    const Picture first = randomPicture(size.width, size.height, kFullRange, 91);
    const Picture second = randomPicture(size.width, size.height, kFullRange, 92);
    for (const FrameRun& run : kFrameRuns) {
        Frei0rInstance instance(*fLibrary, size.width, size.height);
        setOthers(instance, fParameterCount, run.others);
        for (const float crossFade : run.crossFades) {
            instance.set(0, crossFade);
            Picture output(size.width, size.height, kFullRange);
            instance.update2(first, second, output);
            for (int y = 0; y < size.height; ++y) {
                for (int x = 0; x < size.width; ++x) {
                    const int a = first.pixel(x, y)[kAlpha];
                    const int b = second.pixel(x, y)[kAlpha];
                    const int alpha = output.pixel(x, y)[kAlpha];
                    ASSERT_TRUE(alpha >= std::min(a, b) && alpha <= std::max(a, b))
                        << run.what << ", Cross Fade " << crossFade << ", x=" << x << " y=" << y << ": "
                        << alpha << " outside " << a << " and " << b;
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Libraries, Frei0rOutput, ::testing::ValuesIn(builtPlugins()),
                         [](const auto& info) { return info.param; });

}  // namespace
