// QivXFScale1: the to-image zooms out from its centre, the from-image zooms
// in and is washed towards a lifted grey, the two cross-faded.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "tests/blend_reference.h"
#include "tests/host.h"
#include "tests/plugin_test.h"

namespace {

// Straight from the description: the sample coordinates of each row start
// anew and grow by the column step per pixel, the row coordinates by the row
// step per row, all in double; the colour mix with floor divisions.
Picture expectedScale(const Picture& from, const Picture& to, float crossFade) {
    const int mixStep = mixStepOf(crossFade);
    if (mixStep == 0) return from;
    if (mixStep >= 255) return to;
    const double x = crossFade;
    const int width = from.width;
    const int height = from.height;
    const double w = width;
    const double h = height;
    Picture out(width, height, from.bytesPerPixel);
    double toY = h * (1.0 - x) / 2.0;
    double fromY = h * h + h * x / 2.0;
    for (int y = 0; y < height; ++y) {
        double toX = w * (1.0 - x) / 2.0;
        double fromX = w * w + w * x / 2.0;
        for (int c = 0; c < width; ++c) {
            const uint8_t* t = to.pixel(int(std::min<long long>((long long)toX, width - 1)),
                                        int(std::min<long long>((long long)toY, height - 1)));
            const uint8_t* f = from.pixel(int((long long)fromX % width), int((long long)fromY % height));
            uint8_t* o = out.pixel(c, y);
            const int grey = (f[0] + f[1] + f[2]) / 3;
            const int lifted = grey + floorDivide(mixStep * (255 - grey), 256);
            for (int i = 0; i < 3; ++i) {
                const int washed = f[i] + floorDivide((lifted - f[i]) * mixStep, 256);
                o[i] = uint8_t(t[i] + floorDivide((washed - t[i]) * (255 - mixStep), 256));
            }
            if (from.bytesPerPixel == 4) o[3] = uint8_t(t[3] + floorDivide((f[3] - t[3]) * (255 - mixStep), 256));
            toX += x;
            fromX += 1.0 - x;
        }
        toY += x;
        fromY += 1.0 - x;
    }
    return out;
}

// The ends, the first and last in-between steps, the middle (0.5 exactly, mix
// step 127) and a few in between. At 2/255 on 4099 columns or rows, carrying
// the from-image coordinate by addition and multiplying it out truncate to
// different pixels.
const float kCrossFades[] = {0.0f,           crossFadeAt(1),   2.0f / 255.0f,    crossFadeAt(64),
                             0.5f,           crossFadeAt(128), crossFadeAt(200), crossFadeAt(253),
                             crossFadeAt(254), 1.0f};

class Scale : public SizedPluginTest {
protected:
    Scale() : SizedPluginTest("QivXFScale1") {}
};

TEST_P(Scale, TwoInputsAtEveryKindOfPosition) {
    PluginInstance instance(fLibrary, width(), height(), bytesPerPixel());
    const Picture from = random(1);
    const Picture to = random(2);
    for (const float crossFade : kCrossFades) {
        SCOPED_TRACE("Cross Fade " + std::to_string(crossFade));
        instance.set(0, crossFade);
        const Picture output = instance.render(from, to);
        const Picture expected = expectedScale(from, to, crossFade);
        EXPECT_EQ(output, expected) << firstDifference(output, expected);
    }
}

TEST_P(Scale, OneInputThroughBothFrontEnds) {
    PluginInstance instance(fLibrary, width(), height(), bytesPerPixel());
    const Picture input = random(3);
    instance.set(0, crossFadeAt(77));
    const Picture expected = expectedScale(input, input, crossFadeAt(77));
    expectFrontEndsGive(instance, input, expected);
}

TEST_P(Scale, OutputMayBeEitherInput) {
    PluginInstance instance(fLibrary, width(), height(), bytesPerPixel());
    const Picture from = random(5);
    const Picture to = random(6);
    instance.set(0, crossFadeAt(150));
    const Picture expected = expectedScale(from, to, crossFadeAt(150));
    expectOutputMayBeEitherInput(instance, from, to, expected);
}

// A single pixel, odd and even sides, and long single rows and columns: the
// from-image coordinates start beyond the side squared, past 2^31 for a side
// of 50000.
INSTANTIATE_TEST_SUITE_P(Sizes, Scale, frameShapes({1, 2, 7, 16, 33}, {1, 3, 10, 17}));
INSTANTIATE_TEST_SUITE_P(LongSides, Scale,
                         ::testing::Values(std::make_tuple(4099, 1, 3), std::make_tuple(1, 4099, 4),
                                           std::make_tuple(50000, 1, 3), std::make_tuple(1, 50000, 4),
                                           std::make_tuple(640, 480, 4)));
// Odd sides tall enough for the rows to be shared among threads, each band
// drawn by the thread owning its first row, and rows longer than one gathered
// chunk of 256 pixels with a part-filled last chunk.
INSTANTIATE_TEST_SUITE_P(ThreadedBands, Scale,
                         ::testing::Values(std::make_tuple(301, 203, 3), std::make_tuple(301, 203, 4),
                                           std::make_tuple(513, 97, 3)));

// One marked pixel in an otherwise grey picture, and where it shows.
Picture markedPicture(int width, int height, int bytesPerPixel, int column, int row) {
    Picture picture(width, height, bytesPerPixel, 90);
    std::memset(picture.pixel(column, row), 250, size_t(bytesPerPixel));
    return picture;
}

std::vector<std::pair<int, int>> changedPixels(const Picture& picture, const Picture& plain) {
    std::vector<std::pair<int, int>> changed;
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            if (std::memcmp(picture.pixel(x, y), plain.pixel(x, y), size_t(picture.bytesPerPixel)) != 0) {
                changed.emplace_back(x, y);
            }
        }
    }
    return changed;
}

// At position 0.5 on 640 x 480 both images sample column trunc(160 + c / 2)
// and row trunc(120 + y / 2): a pixel at (200, 300) of either input fills the
// output block at columns 80 and 81, rows 360 and 361.
TEST(ScaleValues, AtTheMiddleBothImagesShowTheirCentralQuarterTwiceAsLarge) {
    PluginLibrary library("QivXFScale1");
    PluginInstance instance(library, 640, 480, 3);
    instance.set(0, 0.5f);
    const Picture grey(640, 480, 3, 90);
    const Picture plain = instance.render(grey, grey);
    const std::vector<std::pair<int, int>> block = {{80, 360}, {81, 360}, {80, 361}, {81, 361}};
    const Picture marked = markedPicture(640, 480, 3, 200, 300);
    EXPECT_EQ(changedPixels(instance.render(marked, grey), plain), block);
    EXPECT_EQ(changedPixels(instance.render(grey, marked), plain), block);
}

// At x = 1/255 (mix step 1) on 640 x 480 the to-image is sampled only within
// columns 318 to 321 and rows 239 to 240. With that window white, the rest of the to-image
// and all of the from-image black, every output byte is 255 + floor(-255 *
// 254 / 256) = 1; blacking out any one pixel of the window shows.
TEST(ScaleValues, AtMixStepOneTheToImageIsSampledFromItsCentralFourByTwoPixels) {
    PluginLibrary library("QivXFScale1");
    PluginInstance instance(library, 640, 480, 4);
    ASSERT_EQ(mixStepOf(1.0f / 255.0f), 1);
    instance.set(0, 1.0f / 255.0f);
    const Picture black(640, 480, 4, 0);
    Picture window = black;
    for (int row = 239; row <= 240; ++row) {
        for (int column = 318; column <= 321; ++column) std::memset(window.pixel(column, row), 255, 4);
    }
    EXPECT_EQ(instance.render(black, window), Picture(640, 480, 4, 1));
    for (int row = 239; row <= 240; ++row) {
        for (int column = 318; column <= 321; ++column) {
            Picture holed = window;
            std::memset(holed.pixel(column, row), 0, 4);
            EXPECT_NE(instance.render(black, holed), Picture(640, 480, 4, 1)) << column << ", " << row;
        }
    }
}

// A black from-image at mix step 128: grey 0 is lifted to 127, washed to
// 63, and the output channel is T + floor((63 - T) * 127 / 256); the fourth
// byte fades from T towards 0 without washing.
TEST(ScaleValues, BlackFromImageAtMixStep128) {
    PluginLibrary library("QivXFScale1");
    struct Case {
        uint8_t to;
        uint8_t colour;
        uint8_t fourth;
    };
    const Case cases[] = {{200, 132, 100}, {10, 36, 5}, {63, 63, 31}, {0, 31, 0}};
    for (const int bytesPerPixel : {3, 4}) {
        PluginInstance instance(library, 5, 3, bytesPerPixel);
        instance.set(0, crossFadeAt(128));
        for (const Case& c : cases) {
            Picture expected(5, 3, bytesPerPixel, c.colour);
            for (int i = 0; bytesPerPixel == 4 && i < 15; ++i) expected.pixel(i % 5, i / 5)[3] = c.fourth;
            EXPECT_EQ(instance.render(Picture(5, 3, bytesPerPixel, 0), Picture(5, 3, bytesPerPixel, c.to)), expected)
                << "to-image " << int(c.to) << ", " << bytesPerPixel << " bytes per pixel";
        }
    }
}

}  // namespace
