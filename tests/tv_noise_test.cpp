// QivXFNoise1: the from-image dissolves into snow read from eight noise images
// dealt at instantiate, and the snow into the to-image.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "tests/blend_reference.h"
#include "tests/host.h"
#include "tests/plugin_test.h"
#include "tests/random_reference.h"

namespace {

// The parameter values after Cross Fade, in their order 1 to 5.
struct SnowControls {
    float strength = 0;
    float reverseRed = 0;
    float reverseGreen = 0;
    float reverseBlue = 0;
    float size = 0;

    void applyTo(const PluginInstance& instance) const {
        instance.set(1, strength);
        instance.set(2, reverseRed);
        instance.set(3, reverseGreen);
        instance.set(4, reverseBlue);
        instance.set(5, size);
    }
};

// trunc(top - span * value) in single precision.
int scaled(float top, float span, float value) { return int(top - span * value); }

// What the library holds and draws, followed from its load or last
// instantiate: the noise images of one size and the generator after them.
class NoiseModel {
public:
    NoiseModel(int width, int height) : fWidth(width), fHeight(height), fGenerator(1000000) {
        fGenerator = ReferenceGenerator(uint64_t(fGenerator.draw() / 32767.0 * 65536.0));
        fSamples.resize(8 * size_t(width) * size_t(height));
        for (uint8_t& sample : fSamples) sample = uint8_t(int(fGenerator.draw() / 128.49803921568628));
    }

    // The picture of one frame call; in-between frames draw the pick.
    Picture expected(const Picture& from, const Picture& to, float crossFade, const SnowControls& controls) {
        const int mixStep = mixStepOf(crossFade);
        if (mixStep <= 0) return from;
        if (mixStep >= 255) return to;
        int pick = int(fGenerator.draw() / 32767.0 * 7.0);
        if (pick > 7) pick -= 7;
        const uint8_t* noise = fSamples.data() + size_t(pick) * size_t(fWidth) * size_t(fHeight);
        const double position = crossFade;
        const int weight = 255 - int(std::fabs(0.5 - position) * 510.0);
        const Picture& base = position <= 0.5 ? from : to;
        const int strength = scaled(250, 250, controls.strength);
        const int channelWeight[3] = {scaled(255, 255, controls.reverseBlue),
                                      scaled(255, 255, controls.reverseGreen),
                                      scaled(255, 255, controls.reverseRed)};
        const int grain = scaled(16, 15, controls.size);
        Picture result = base;
        for (int row = 0; row < fHeight; ++row) {
            for (int column = 0; column < fWidth; ++column) {
                const int sample = noise[size_t(grain * row / 16) * size_t(fWidth) + size_t(grain * column / 16)];
                const int grey = sample * strength / 256 - strength / 2 + 127;
                uint8_t* pixel = result.pixel(column, row);
                for (int c = 0; c < 3; ++c) {
                    pixel[c] = uint8_t(crossFadeBlend(pixel[c], channelWeight[c] * grey / 256, weight));
                }
                if (base.bytesPerPixel == 4) pixel[3] = 0;
            }
        }
        return result;
    }

private:
    int fWidth;
    int fHeight;
    ReferenceGenerator fGenerator;
    std::vector<uint8_t> fSamples;
};

struct NoiseFrame {
    float crossFade;
    SnowControls controls;
};

// The ends (which draw nothing), both sides of the middle, and controls that
// use every channel, strength and grain differently.
const NoiseFrame kFrames[] = {
    {0.0f, {}},
    {crossFadeAt(1), {}},
    {0.3f, {0.4f, 0.3f, 0.7f, 1.0f, 0.5f}},
    {1.0f, {}},
    {0.5f, {0.0f, 0.0f, 0.0f, 0.0f, 1.0f}},
    {std::nextafter(0.5f, 1.0f), {1.0f, 0.2f, 0.0f, 0.6f, 0.93f}},
    {0.75f, {0.55f, 1.0f, 0.0f, 0.0f, 0.07f}},
    {crossFadeAt(254), {0.1f, 0.9f, 0.45f, 0.0f, 0.3f}},
};

class Noise : public SizedPluginTest {
protected:
    Noise() : SizedPluginTest("QivXFNoise1") {}
};

TEST_P(Noise, EveryFrameFollowsTheNoiseStoreAndTheGenerator) {
    PluginInstance instance(fLibrary, width(), height(), bytesPerPixel());
    NoiseModel model(width(), height());
    const Picture from = random(1);
    const Picture to = random(2);
    for (const NoiseFrame& frame : kFrames) {
        SCOPED_TRACE("Cross Fade " + std::to_string(frame.crossFade));
        instance.set(0, frame.crossFade);
        frame.controls.applyTo(instance);
        Picture output = random(3);
        ASSERT_EQ(instance.processMulti(from, &to, output), FF_SUCCESS);
        const Picture expected = model.expected(from, to, frame.crossFade, frame.controls);
        EXPECT_EQ(output, expected) << firstDifference(output, expected);
    }
}

TEST_P(Noise, OneInputThroughBothFrontEnds) {
    PluginInstance instance(fLibrary, width(), height(), bytesPerPixel());
    NoiseModel model(width(), height());
    const Picture input = random(4);
    const SnowControls controls{0.2f, 0.0f, 0.5f, 0.0f, 0.6f};
    controls.applyTo(instance);
    instance.set(0, 0.6f);
    Picture inPlace = input;
    ASSERT_EQ(instance.processFrame(inPlace), FF_SUCCESS);
    const Picture expectedInPlace = model.expected(input, input, 0.6f, controls);
    EXPECT_EQ(inPlace, expectedInPlace) << firstDifference(inPlace, expectedInPlace);
    Picture copy = random(5);
    ASSERT_EQ(instance.processFrameCopy(input, copy), FF_SUCCESS);
    const Picture expectedCopy = model.expected(input, input, 0.6f, controls);
    EXPECT_EQ(copy, expectedCopy) << firstDifference(copy, expectedCopy);
}

// The output may be the very buffer of the picture under the snow.
TEST_P(Noise, OutputMayBeTheBaseImage) {
    PluginInstance instance(fLibrary, width(), height(), bytesPerPixel());
    NoiseModel model(width(), height());
    const Picture from = random(6);
    const Picture to = random(7);
    instance.set(0, 0.3f);
    Picture sharedFrom = from;
    ASSERT_EQ(instance.processMulti(sharedFrom, &to, sharedFrom), FF_SUCCESS);
    const Picture expectedFrom = model.expected(from, to, 0.3f, {});
    EXPECT_EQ(sharedFrom, expectedFrom) << firstDifference(sharedFrom, expectedFrom);
    instance.set(0, 0.8f);
    Picture sharedTo = to;
    ASSERT_EQ(instance.processMulti(from, &sharedTo, sharedTo), FF_SUCCESS);
    const Picture expectedTo = model.expected(from, to, 0.8f, {});
    EXPECT_EQ(sharedTo, expectedTo) << firstDifference(sharedTo, expectedTo);
}

// A single pixel, odd sizes, one exact noise row of 16, heights that stay on
// the calling thread and heights shared among worker threads.
INSTANTIATE_TEST_SUITE_P(Sizes, Noise, frameShapes({1, 5, 16, 40}, {1, 3, 16, 33}));

TEST(NoiseValues, TwoInstancesOfOneSizeHoldTheSameNoise) {
    PluginLibrary library("QivXFNoise1");
    const Picture from = randomPicture(23, 19, 4, 8);
    const Picture to = randomPicture(23, 19, 4, 9);
    PluginInstance first(library, 23, 19, 4);
    first.set(0, 0.45f);
    const Picture firstPicture = first.render(from, to);
    PluginInstance second(library, 23, 19, 4);
    second.set(0, 0.45f);
    // The second instance restarts the generator: same store, same pick.
    EXPECT_EQ(second.render(from, to), firstPicture);
    // Both instances keep their stores; later picks come from one sequence.
    NoiseModel model(23, 19);
    model.expected(from, to, 0.45f, {});
    for (const PluginInstance* instance : {&first, &second, &second, &first}) {
        EXPECT_EQ(instance->render(from, to), model.expected(from, to, 0.45f, {}));
    }
}

// A picture of one colour in bytes 0 to 2 and byte 3 cleared.
Picture flat(int width, int height, int bytesPerPixel, const std::array<uint8_t, 3>& colour) {
    Picture picture(width, height, bytesPerPixel, 0);
    for (int row = 0; row < height; ++row) {
        for (int column = 0; column < width; ++column) {
            std::copy(colour.begin(), colour.end(), picture.pixel(column, row));
        }
    }
    return picture;
}

// At full strength every grey level is 127; the default channel weights 255
// give the snow 255 * 127 >> 8 = 126, and at the middle the snow weighs 255,
// so black becomes 126 * 255 >> 8 = 125. Half a reverse gives weight 127,
// snow 127 * 127 >> 8 = 63 and 62 on black; a full reverse, 0.
TEST(NoiseValues, FullStrengthGivesFlatSnow) {
    PluginLibrary library("QivXFNoise1");
    for (const int bytesPerPixel : {3, 4}) {
        PluginInstance instance(library, 21, 18, bytesPerPixel);
        const Picture black(21, 18, bytesPerPixel, 0);
        instance.set(0, 0.5f);
        instance.set(1, 1.0f);
        EXPECT_EQ(instance.render(black, black), flat(21, 18, bytesPerPixel, {125, 125, 125}));
        instance.set(2, 0.5f);
        instance.set(4, 1.0f);
        for (int frame = 0; frame < 3; ++frame) {
            EXPECT_EQ(instance.render(black, black), flat(21, 18, bytesPerPixel, {0, 125, 62}));
        }
    }
}

// Black snow: the picture under it fades to black towards the middle and the
// noise no longer shows, whatever its strength and grain.
TEST(NoiseValues, AllChannelsReversedGiveAFadeThroughBlack) {
    PluginLibrary library("QivXFNoise1");
    for (const int bytesPerPixel : {3, 4}) {
        PluginInstance instance(library, 19, 17, bytesPerPixel);
        const Picture from = randomPicture(19, 17, bytesPerPixel, 10);
        const Picture to = randomPicture(19, 17, bytesPerPixel, 11);
        for (int channel : {2, 3, 4}) instance.set(uint32_t(channel), 1.0f);
        instance.set(1, 0.35f);
        instance.set(5, 0.8f);
        for (const float crossFade : {crossFadeAt(1), 0.2f, 0.5f, 0.61f, crossFadeAt(254)}) {
            SCOPED_TRACE("Cross Fade " + std::to_string(crossFade));
            instance.set(0, crossFade);
            const int weight = 255 - int(std::fabs(0.5 - double(crossFade)) * 510.0);
            Picture expected = crossFade <= 0.5f ? from : to;
            for (int row = 0; row < 17; ++row) {
                for (int column = 0; column < 19; ++column) {
                    uint8_t* pixel = expected.pixel(column, row);
                    for (int c = 0; c < 3; ++c) pixel[c] = uint8_t(crossFadeBlend(pixel[c], 0, weight));
                    if (bytesPerPixel == 4) pixel[3] = 0;
                }
            }
            const Picture output = instance.render(from, to);
            EXPECT_EQ(output, expected) << firstDifference(output, expected);
        }
    }
}

// "Noise Size" 1: pixel (i, j) shows the sample at (i >> 4, j >> 4), so over a
// flat picture every 16 x 16 block is one colour, and the blocks differ.
TEST(NoiseValues, NoiseSizeOneSharesOneSamplePerBlock) {
    PluginLibrary library("QivXFNoise1");
    PluginInstance instance(library, 40, 37, 3);
    const Picture grey(40, 37, 3, 90);
    instance.set(0, 0.5f);
    instance.set(5, 1.0f);
    const Picture output = instance.render(grey, grey);
    std::vector<std::array<uint8_t, 3>> blockColours;
    for (int row = 0; row < 37; ++row) {
        for (int column = 0; column < 40; ++column) {
            const uint8_t* corner = output.pixel(column & ~15, row & ~15);
            ASSERT_TRUE(std::equal(corner, corner + 3, output.pixel(column, row)))
                << "pixel " << column << ", " << row;
        }
    }
    for (int row = 0; row < 37; row += 16) {
        for (int column = 0; column < 40; column += 16) {
            const uint8_t* corner = output.pixel(column, row);
            blockColours.push_back({corner[0], corner[1], corner[2]});
        }
    }
    std::sort(blockColours.begin(), blockColours.end());
    EXPECT_GT(std::unique(blockColours.begin(), blockColours.end()) - blockColours.begin(), 1);
}

// Heights the row loop splits unevenly among threads. CTest also runs this
// with QIVXF_THREADS=1 and 3: every split gives the model's picture.
TEST(NoiseValues, RowSplitGivesTheModelsPicture) {
    PluginLibrary library("QivXFNoise1");
    for (const int height : {16, 33, 71}) {
        SCOPED_TRACE("height " + std::to_string(height));
        const Picture from = randomPicture(13, height, 4, 12);
        const Picture to = randomPicture(13, height, 4, 13);
        const SnowControls controls{0.3f, 0.1f, 0.2f, 0.4f, 0.45f};
        PluginInstance instance(library, 13, height, 4);
        NoiseModel model(13, height);
        controls.applyTo(instance);
        instance.set(0, 0.4f);
        const Picture picture = instance.render(from, to);
        const Picture expected = model.expected(from, to, 0.4f, controls);
        EXPECT_EQ(picture, expected) << firstDifference(picture, expected);
    }
}

}  // namespace
