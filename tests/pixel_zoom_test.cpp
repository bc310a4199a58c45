// QivXFImages1: the to-image zoomed out of its centre pixel, darkened by a
// lightened grey of the shrunk and wrapped from-image, blended along a curve
// bent by "Mix Sin Mix".
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "tests/blend_reference.h"
#include "tests/host.h"
#include "tests/plugin_test.h"

namespace {

enum Param { kCrossFade, kPingPong, kReverse, kCrop, kSinMix, kMixSinMix };

// The blend amount, straight from the formula.
int blendAmountOf(double p, float mixSinMix) {
    const double m = mixSinMix;
    const double sine = std::sin(p * 1.5707963267948966);
    return int(255.0 * std::min(1.0, p + m * (sine * (10.0 * m + 1.0) - p)));
}

// One output pixel from the to-image sample A and the from-image sample B.
void zoomPixel(const uint8_t* a, const uint8_t* b, int v, int bytesPerPixel, uint8_t* out) {
    const int grey = (b[0] + b[1] + b[2]) / 3;
    const int light = grey + floorDivide((255 - v) * (255 - grey), 256);
    for (int c = 0; c < 3; ++c) {
        const int t = b[c] + floorDivide((floorDivide(a[c] * light, 256) - b[c]) * v, 256);
        out[c] = uint8_t(a[c] + floorDivide((t - a[c]) * (255 - v), 256));
    }
    if (bytesPerPixel == 4) out[3] = uint8_t(a[3] + floorDivide((b[3] - a[3]) * v, 256));
}

// The picture at position p, from the description: each row's column
// coordinates start anew and grow by their step per pixel, the row
// coordinates grow by theirs per row, all in double.
Picture expectedZoom(const Picture& from, const Picture& to, double p, float crop, float mixSinMix) {
    const int mixStep = int(p * 255.0);
    if (mixStep == 0) return from;
    if (mixStep >= 255) return to;
    const int width = from.width;
    const int height = from.height;
    const double w = width;
    const double h = height;
    const double zx = 0.5 * p * w;
    const double zy = 0.5 * p * h;
    const double bx = w * (zx + 0.5) / (p * w * crop + 1.0);
    const double by = h * (zy + 0.5) / (p * h * crop + 1.0);
    const int v = blendAmountOf(p, mixSinMix);
    Picture out(width, height, from.bytesPerPixel);
    double ay = 0.5 * h - zy;
    double fy = h * h + 0.5 * h - by;
    for (int i = 0; i < height; ++i) {
        double ax = 0.5 * w - zx;
        double fx = w * w + 0.5 * w - bx;
        for (int j = 0; j < width; ++j) {
            const uint8_t* a = to.pixel(int(std::min<long long>((long long)ax, width - 1)),
                                        int(std::min<long long>((long long)ay, height - 1)));
            const uint8_t* b = from.pixel(int((long long)fx % width), int((long long)fy % height));
            zoomPixel(a, b, v, from.bytesPerPixel, out.pixel(j, i));
            ax += 2.0 * zx / w;
            fx += 2.0 * bx / w;
        }
        ay += 2.0 * zy / h;
        fy += 2.0 * by / h;
    }
    return out;
}

struct Setting {
    float crossFade;
    float crop;
    float sinMix;
    float mixSinMix;
    bool reverse;
};

// Ends with odd parameters, the first steps, "Mix Sin Mix" from 0 to 1 (v
// reaching 255 early), "Crop" from 0 to 1, and Reverse, which plays input 1
// to input 0 at 1 - Cross Fade.
const Setting kSettings[] = {
    {0.0f, 0.7f, 0.3f, 1.0f, false},
    {1.0f, 0.2f, 0.9f, 0.4f, false},
    {crossFadeAt(1), 0.0f, 0.1f, 0.0f, false},
    {2.0f / 255.0f, 0.5f, 0.1f, 0.0f, false},
    {0.06f, 0.8f, 0.1f, 1.0f, false},
    {0.3f, 0.0f, 0.1f, 0.0f, false},
    {0.3f, 0.5f, 0.6f, 0.25f, false},
    {0.5f, 1.0f, 0.9f, 0.05f, false},
    {0.77f, 0.33f, 0.0f, 0.5f, false},
    {crossFadeAt(254), 0.0f, 0.1f, 1.0f, false},
    {0.4f, 0.2f, 0.1f, 0.6f, true},
};

void apply(const PluginInstance& instance, const Setting& setting) {
    instance.set(kCrossFade, setting.crossFade);
    instance.set(kReverse, setting.reverse ? 1.0f : 0.0f);
    instance.set(kCrop, setting.crop);
    instance.set(kSinMix, setting.sinMix);
    instance.set(kMixSinMix, setting.mixSinMix);
}

Picture expectedFor(const Setting& setting, const Picture& input0, const Picture& input1) {
    if (setting.reverse) {
        return expectedZoom(input1, input0, 1.0 - double(setting.crossFade), setting.crop, setting.mixSinMix);
    }
    return expectedZoom(input0, input1, setting.crossFade, setting.crop, setting.mixSinMix);
}

class Zoom : public SizedPluginTest {
protected:
    Zoom() : SizedPluginTest("QivXFImages1") {}
};

TEST_P(Zoom, TwoInputsAtEverySetting) {
    PluginInstance instance(fLibrary, width(), height(), bytesPerPixel());
    const Picture input0 = random(1);
    const Picture input1 = random(2);
    for (const Setting& setting : kSettings) {
        SCOPED_TRACE("Cross Fade " + std::to_string(setting.crossFade) + ", Crop " + std::to_string(setting.crop) +
                     ", Mix Sin Mix " + std::to_string(setting.mixSinMix) + (setting.reverse ? ", Reverse" : ""));
        apply(instance, setting);
        const Picture output = instance.render(input0, input1);
        const Picture expected = expectedFor(setting, input0, input1);
        EXPECT_EQ(output, expected) << firstDifference(output, expected);
    }
}

TEST_P(Zoom, OneInputThroughBothFrontEnds) {
    PluginInstance instance(fLibrary, width(), height(), bytesPerPixel());
    const Picture input = random(3);
    const Setting setting{0.45f, 0.25f, 0.1f, 0.3f, false};
    apply(instance, setting);
    const Picture expected = expectedFor(setting, input, input);
    expectFrontEndsGive(instance, input, expected);
}

TEST_P(Zoom, OutputMayBeEitherInput) {
    PluginInstance instance(fLibrary, width(), height(), bytesPerPixel());
    const Picture from = random(5);
    const Picture to = random(6);
    const Setting setting{0.62f, 0.1f, 0.1f, 0.15f, false};
    apply(instance, setting);
    const Picture expected = expectedFor(setting, from, to);
    expectOutputMayBeEitherInput(instance, from, to, expected);
}

// A single pixel, odd and even sides, and long single rows and columns: the
// from-image coordinates start near the side squared, past 2^31 for a side
// of 50000.
INSTANTIATE_TEST_SUITE_P(Sizes, Zoom, frameShapes({1, 2, 7, 16, 33}, {1, 3, 10, 17}));
INSTANTIATE_TEST_SUITE_P(LongSides, Zoom,
                         ::testing::Values(std::make_tuple(4099, 1, 3), std::make_tuple(1, 4099, 4),
                                           std::make_tuple(50000, 1, 3), std::make_tuple(1, 50000, 4),
                                           std::make_tuple(640, 480, 4)));
// Odd sides tall enough for the rows to be shared among threads, each band
// drawn by the thread owning its first row, and rows longer than one gathered
// chunk of 256 pixels with a part-filled last chunk.
INSTANTIATE_TEST_SUITE_P(ThreadedBands, Zoom,
                         ::testing::Values(std::make_tuple(301, 203, 3), std::make_tuple(301, 203, 4),
                                           std::make_tuple(513, 97, 3)));

// Below mix step 1 the from-image and at Cross Fade 1 the to-image come out
// unchanged, whatever the other parameters.
TEST(ZoomValues, EndsShowAnInputUnchanged) {
    PluginLibrary library("QivXFImages1");
    PluginInstance instance(library, 9, 6, 4);
    const Picture from = randomPicture(9, 6, 4, 7);
    const Picture to = randomPicture(9, 6, 4, 8);
    for (const float crop : {0.0f, 1.0f}) {
        for (const float mixSinMix : {0.0f, 1.0f}) {
            apply(instance, {0.0039f, crop, 0.5f, mixSinMix, false});
            EXPECT_EQ(instance.render(from, to), from);
            instance.set(kCrossFade, 0.0f);
            EXPECT_EQ(instance.render(from, to), from);
            instance.set(kCrossFade, 1.0f);
            EXPECT_EQ(instance.render(from, to), to);
        }
    }
}

// At position 0.5 on 640 x 480 the to-image is sampled at column trunc(160 +
// j / 2) and row trunc(120 + i / 2); with "Crop" 1 the from-image is sampled
// where it is. With "Mix Sin Mix" 1, v is 255 and the colour channels are the
// magnified to-image itself.
TEST(ZoomValues, MiddleWithCropOneLeavesTheFromImageInPlace) {
    PluginLibrary library("QivXFImages1");
    PluginInstance instance(library, 640, 480, 4);
    const Picture from = randomPicture(640, 480, 4, 9);
    const Picture to = randomPicture(640, 480, 4, 10);
    for (const float mixSinMix : {0.0f, 1.0f}) {
        apply(instance, {0.5f, 1.0f, 0.1f, mixSinMix, false});
        const int v = blendAmountOf(0.5, mixSinMix);
        ASSERT_EQ(v, mixSinMix == 0.0f ? 127 : 255);
        const Picture output = instance.render(from, to);
        Picture expected(640, 480, 4);
        for (int i = 0; i < 480; ++i) {
            for (int j = 0; j < 640; ++j) {
                const uint8_t* a = to.pixel(160 + j / 2, 120 + i / 2);
                zoomPixel(a, from.pixel(j, i), v, 4, expected.pixel(j, i));
                if (v == 255) {
                    ASSERT_TRUE(std::equal(a, a + 3, output.pixel(j, i))) << j << ", " << i;
                }
            }
        }
        EXPECT_EQ(output, expected) << firstDifference(output, expected);
    }
}

// v = 1 ("Mix Sin Mix" 0, p just above 1/255): every colour channel stays
// within 3 of the from-image's, which here is one colour throughout.
TEST(ZoomValues, SmallestBlendKeepsTheFromImageWithinThree) {
    PluginLibrary library("QivXFImages1");
    for (const int bytesPerPixel : {3, 4}) {
        PluginInstance instance(library, 11, 8, bytesPerPixel);
        apply(instance, {crossFadeAt(1), 0.0f, 0.1f, 0.0f, false});
        ASSERT_EQ(blendAmountOf(double(crossFadeAt(1)), 0.0f), 1);
        const Picture to = randomPicture(11, 8, bytesPerPixel, 11);
        for (const uint8_t* colour : {(const uint8_t*)"\x00\x00\x00\x00", (const uint8_t*)"\xff\xff\xff\xff",
                                      (const uint8_t*)"\x10\x80\xf0\x33"}) {
            Picture from(11, 8, bytesPerPixel);
            for (int k = 0; k < 88; ++k) std::copy(colour, colour + bytesPerPixel, from.pixel(k % 11, k / 11));
            const Picture output = instance.render(from, to);
            for (int k = 0; k < 88; ++k) {
                for (int c = 0; c < 3; ++c) {
                    EXPECT_LE(std::abs(output.pixel(k % 11, k / 11)[c] - colour[c]), 3) << k << ", " << c;
                }
            }
        }
    }
}

TEST(ZoomValues, SinMixChangesNothing) {
    PluginLibrary library("QivXFImages1");
    PluginInstance instance(library, 13, 7, 3);
    const Picture from = randomPicture(13, 7, 3, 12);
    const Picture to = randomPicture(13, 7, 3, 13);
    apply(instance, {0.35f, 0.4f, 0.0f, 0.3f, false});
    const Picture first = instance.render(from, to);
    for (const float sinMix : {0.1f, 0.5f, 1.0f, 7.0f, -2.0f}) {
        instance.set(kSinMix, sinMix);
        EXPECT_EQ(instance.render(from, to), first) << "Sin Mix " << sinMix;
    }
}

// At p = 0.06 with "Mix Sin Mix" 1 (v = 255) the colour channels show the
// to-image's samples. Byte 0 of a to-image pixel is its column, byte 1 its
// row: the output shows only column (W - 1) / 2 of an odd width and columns
// W / 2 - 1 and W / 2 of an even one, and the same for rows.
TEST(ZoomValues, SmallPositionsSampleTheCentrePixels) {
    PluginLibrary library("QivXFImages1");
    struct Case {
        int size;
        std::vector<int> centre;
    };
    const Case cases[] = {{7, {3}}, {8, {3, 4}}, {5, {2}}, {6, {2, 3}}};
    for (const Case& across : cases) {
        for (const Case& down : cases) {
            PluginInstance instance(library, across.size, down.size, 3);
            apply(instance, {0.06f, 0.0f, 0.1f, 1.0f, false});
            ASSERT_EQ(blendAmountOf(double(0.06f), 1.0f), 255);
            Picture to(across.size, down.size, 3);
            for (int y = 0; y < down.size; ++y) {
                for (int x = 0; x < across.size; ++x) {
                    to.pixel(x, y)[0] = uint8_t(x);
                    to.pixel(x, y)[1] = uint8_t(y);
                }
            }
            const Picture output = instance.render(randomPicture(across.size, down.size, 3, 14), to);
            std::vector<int> columns;
            std::vector<int> rows;
            for (int y = 0; y < down.size; ++y) {
                for (int x = 0; x < across.size; ++x) {
                    columns.push_back(output.pixel(x, y)[0]);
                    rows.push_back(output.pixel(x, y)[1]);
                }
            }
            const auto distinct = [](std::vector<int> values) {
                std::sort(values.begin(), values.end());
                values.erase(std::unique(values.begin(), values.end()), values.end());
                return values;
            };
            EXPECT_EQ(distinct(columns), across.centre) << across.size << " x " << down.size;
            EXPECT_EQ(distinct(rows), down.centre) << across.size << " x " << down.size;
        }
    }
}

}  // namespace
