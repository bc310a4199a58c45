// QivXFCross1 and QivXFCross2: a tiled cross, turned by 135 degrees, grows
// from the tile centre; inside it the to-image, outside it the from-image.
// QivXFCross2 also scrolls both images vertically, in opposite directions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "tests/host.h"
#include "tests/plugin_test.h"

namespace {

// A Cross Fade value with trunc(256 * position) = t, away from rounding.
float crossFadeForStep(int t) { return (static_cast<float>(t) + 0.5f) / 256.0f; }

// The reference, straight from the rules: the pattern position of every pixel
// as start + j * row step + i * column step, in 16.16 fixed point wrapping
// modulo 2^32, from three frame corners computed in single precision.
struct Pattern {
    uint32_t startX, startY, columnX, columnY, rowX, rowY;
};

Pattern patternOf(int width, int height, float scaleParameter, uint32_t orientation) {
    const float scale = 1.0f + 4.0f * scaleParameter;
    const float angle = orientation == 2 ? 3.9269907f : 2.3561945f;
    const float s = sinf(angle);
    const float c = cosf(angle);
    const float hw = float(width) / 2.0f;
    const float hh = float(height) / 2.0f;
    const float sw = scale * hw;
    const float sh = scale * hh;
    const float x0 = hw - c * sw - s * sh;
    const float y0 = hh + s * sw - c * sh;
    const float x1 = hw + c * sw - s * sh;
    const float y1 = hh - s * sw - c * sh;
    const float x2 = hw - c * sw + s * sh;
    const float y2 = hh + s * sw + c * sh;
    const auto step = [](float difference, int size) {
        const float quotient = difference / float(size);
        return uint32_t(int32_t(double(quotient) * 65536.0));
    };
    const auto start = [](float corner, int size) {
        return uint32_t(int64_t(65536.0 * (double(corner) + 2.0 * size)));
    };
    return {start(x0, width),        start(y0, height),        step(x1 - x0, width),
            step(y1 - y0, width),    step(x2 - x0, height),    step(y2 - y0, height)};
}

struct Cross {
    uint32_t band, yHi, xLo, xHi;
};

Cross crossOf(int width, int height, uint32_t t) {
    const uint32_t w = uint32_t(width);
    const uint32_t h = uint32_t(height);
    const uint32_t band = ((256 - t) * (h >> 1)) >> 8;
    const uint32_t xLo = w / 2 - (h >> 1) + band;
    return {band, h - band - 1, xLo, w - xLo - 1};
}

struct Cell {
    uint32_t u, v;
};

Cell cellOf(const Pattern& pattern, int width, int height, int i, int j) {
    const uint32_t x = pattern.startX + uint32_t(j) * pattern.rowX + uint32_t(i) * pattern.columnX;
    const uint32_t y = pattern.startY + uint32_t(j) * pattern.rowY + uint32_t(i) * pattern.columnY;
    return {(x >> 16) % uint32_t(width), (y >> 16) % uint32_t(height)};
}

bool inCross(const Cross& cross, Cell cell) {
    return (cross.xLo <= cell.u && cell.u <= cross.xHi) || (cross.band <= cell.v && cell.v <= cross.yHi);
}

struct Look {
    float scale;
    uint32_t orientation;
    bool scrolling;
};

Picture expectedCross(const Picture& from, const Picture& to, int t, const Look& look) {
    const int width = from.width;
    const int height = from.height;
    const Pattern pattern = patternOf(width, height, look.scale, look.orientation);
    const Cross cross = crossOf(width, height, uint32_t(t));
    const uint32_t h = uint32_t(height);
    const uint32_t shift = look.scrolling ? (uint32_t(t) * (h - 1)) >> 8 : 0;
    Picture expected(width, height, from.bytesPerPixel);
    for (int j = 0; j < height; ++j) {
        const int toRow = look.scrolling ? int((uint32_t(j) + shift) % h) : j;
        const int fromRow = look.scrolling ? int((uint32_t(j) + h - 1 - shift) % h) : j;
        for (int i = 0; i < width; ++i) {
            const bool inside = inCross(cross, cellOf(pattern, width, height, i, j));
            const uint8_t* source = inside ? to.pixel(i, toRow) : from.pixel(i, fromRow);
            std::copy_n(source, from.bytesPerPixel, expected.pixel(i, j));
        }
    }
    return expected;
}

const char* libraryOf(bool scrolling) { return scrolling ? "QivXFCross2" : "QivXFCross1"; }

// Sizes: width, height, bytes per pixel; then the variation.
class CrossWipe : public ::testing::TestWithParam<std::tuple<std::tuple<int, int>, int, bool>> {
protected:
    int width() const { return std::get<0>(std::get<0>(GetParam())); }
    int height() const { return std::get<1>(std::get<0>(GetParam())); }
    int bytesPerPixel() const { return std::get<1>(GetParam()); }
    bool scrolling() const { return std::get<2>(GetParam()); }
    Picture random(uint32_t seed) const { return randomPicture(width(), height(), bytesPerPixel(), seed); }

    PluginLibrary fLibrary{libraryOf(scrolling())};
};

// Every step at the ends of Scale and in between, for both orientations.
TEST_P(CrossWipe, EveryStepMatchesTheFixedPointPattern) {
    const Picture from = random(1);
    const Picture to = random(2);
    for (const uint32_t orientation : {1u, 2u}) {
        PluginInstance instance(fLibrary, width(), height(), bytesPerPixel(), orientation);
        for (const float scale : {0.0f, 0.37f, 1.0f}) {
            instance.set(3, scale);
            for (int t = 1; t <= 255; ++t) {
                SCOPED_TRACE("orientation " + std::to_string(orientation) + ", Scale " +
                             std::to_string(scale) + ", t = " + std::to_string(t));
                instance.set(0, crossFadeForStep(t));
                const Picture actual = instance.render(from, to);
                const Picture expected = expectedCross(from, to, t, {scale, orientation, scrolling()});
                ASSERT_EQ(actual, expected) << firstDifference(actual, expected);
            }
        }
    }
}

TEST_P(CrossWipe, OutputMayBeEitherInput) {
    PluginInstance instance(fLibrary, width(), height(), bytesPerPixel());
    const Picture from = random(3);
    const Picture to = random(4);
    instance.set(0, crossFadeForStep(150));
    instance.set(3, 0.5f);
    const Picture expected = expectedCross(from, to, 150, {0.5f, 1, scrolling()});
    expectOutputMayBeEitherInput(instance, from, to, expected);
}

TEST_P(CrossWipe, OneInputThroughBothFrontEnds) {
    PluginInstance instance(fLibrary, width(), height(), bytesPerPixel());
    const Picture input = random(5);
    instance.set(0, crossFadeForStep(90));
    const Picture expected = expectedCross(input, input, 90, {0.0f, 1, scrolling()});
    expectFrontEndsGive(instance, input, expected);
}

// 1 x 1, odd and even, wide and tall (tall ones lose the vertical bar).
INSTANTIATE_TEST_SUITE_P(Sizes, CrossWipe,
                         ::testing::Combine(::testing::Values(std::make_tuple(1, 1), std::make_tuple(2, 3),
                                                              std::make_tuple(17, 9), std::make_tuple(40, 30),
                                                              std::make_tuple(9, 33), std::make_tuple(8, 60)),
                                            ::testing::Values(3, 4), ::testing::Bool()));

// Pixels of a picture that tell which image and which row they came from.
Picture rowCoded(int width, int height, uint8_t image) {
    Picture picture(width, height, 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint8_t* pixel = picture.pixel(x, y);
            pixel[0] = uint8_t(y & 0xFF);
            pixel[1] = uint8_t(y >> 8);
            pixel[2] = image;
            pixel[3] = uint8_t(x & 0xFF);
        }
    }
    return picture;
}

int countPixelsFrom(const Picture& picture, uint8_t image) {
    int count = 0;
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) count += picture.pixel(x, y)[2] == image;
    }
    return count;
}

constexpr uint8_t kFrom = 0x11;
constexpr uint8_t kTo = 0x22;

// At t = 255 the band is (H >> 1) >> 8: 0 below H = 512, so the whole frame
// shows the to-image one step before the end; from 512 on the first and last
// tile rows stay outside. Scale 1 tiles the pattern, so the frame reaches them.
TEST(CrossWipeValues, LastStepCoversTheFrameBelowHeight512) {
    PluginLibrary library("QivXFCross1");
    struct Case {
        int width;
        int height;
        bool fromImageLeft;
    } cases[] = {{640, 480, false}, {64, 511, false}, {64, 512, true}, {700, 600, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        PluginInstance instance(library, c.width, c.height, 4);
        const Picture from = rowCoded(c.width, c.height, kFrom);
        const Picture to = rowCoded(c.width, c.height, kTo);
        instance.set(3, 1.0f);
        instance.set(0, crossFadeForStep(255));
        const Picture actual = instance.render(from, to);
        EXPECT_EQ(countPixelsFrom(actual, kFrom) > 0, c.fromImageLeft);
        const Picture expected = expectedCross(from, to, 255, {1.0f, 1, false});
        EXPECT_EQ(actual, expected) << firstDifference(actual, expected);
    }
}

// At t = 1 on H = 480 the band is 239: both bars are the two middle cells.
TEST(CrossWipeValues, FirstStepOn640x480DrawsBarsTwoCellsThick) {
    const Cross cross = crossOf(640, 480, 1);
    EXPECT_EQ(cross.band, 239u);
    EXPECT_EQ(cross.yHi, 240u);
    EXPECT_EQ(cross.xLo, 319u);
    EXPECT_EQ(cross.xHi, 320u);
    PluginLibrary library("QivXFCross1");
    PluginInstance instance(library, 640, 480, 3);
    const Picture from(640, 480, 3, 0);
    const Picture to(640, 480, 3, 255);
    instance.set(0, crossFadeForStep(1));
    const Picture actual = instance.render(from, to);
    const Pattern pattern = patternOf(640, 480, 0.0f, 1);
    int inside = 0;
    for (int j = 0; j < 480; ++j) {
        for (int i = 0; i < 640; ++i) {
            const Cell cell = cellOf(pattern, 640, 480, i, j);
            const bool middle = cell.u == 319 || cell.u == 320 || cell.v == 239 || cell.v == 240;
            inside += middle;
            ASSERT_EQ(actual.pixel(i, j)[0], middle ? 255 : 0) << "(" << i << ", " << j << ")";
        }
    }
    EXPECT_GT(inside, 2 * 640);
}

// In a frame taller than wide the vertical bar stays away while xLo is
// negative: only cells of the horizontal bar take the to-image.
TEST(CrossWipeValues, TallFramesShowOnlyTheHorizontalBarWhileXLoIsNegative) {
    PluginLibrary library("QivXFCross1");
    PluginInstance instance(library, 40, 200, 3);
    const Picture from(40, 200, 3, 0);
    const Picture to(40, 200, 3, 255);
    instance.set(0, crossFadeForStep(128));
    const Cross cross = crossOf(40, 200, 128);
    ASSERT_EQ(cross.band, 50u);
    ASSERT_EQ(int32_t(cross.xLo), -30);
    const Picture actual = instance.render(from, to);
    const Pattern pattern = patternOf(40, 200, 0.0f, 1);
    int outside = 0;
    for (int j = 0; j < 200; ++j) {
        for (int i = 0; i < 40; ++i) {
            const Cell cell = cellOf(pattern, 40, 200, i, j);
            const bool horizontalBar = cell.v >= 50 && cell.v <= 149;
            outside += !horizontalBar;
            ASSERT_EQ(actual.pixel(i, j)[0], horizontalBar ? 255 : 0) << "(" << i << ", " << j << ")";
        }
    }
    EXPECT_GT(outside, 0);
}

// The fixed-point stepping follows the exact rotation and magnification:
// x' = W/2 + S (c (i - W/2) + s (j - H/2)), y' = H/2 + S (-s (i - W/2) + c (j - H/2)),
// with the angle 3/4 pi. Pixels whose exact coordinate lies within rounding
// distance of a cell edge are left out.
TEST(CrossWipeValues, ThePatternIsTheTurnedAndMagnifiedTile) {
    const int width = 64;
    const int height = 48;
    const double pi = std::acos(-1.0);
    const double s = std::sin(0.75 * pi);
    const double c = std::cos(0.75 * pi);
    PluginLibrary library("QivXFCross1");
    PluginInstance instance(library, width, height, 3);
    const Picture from(width, height, 3, 0);
    const Picture to(width, height, 3, 255);
    int compared = 0;
    for (const float scaleParameter : {0.0f, 0.37f}) {
        const double scale = 1.0 + 4.0 * scaleParameter;
        instance.set(3, scaleParameter);
        for (const int t : {1, 50, 128, 200, 255}) {
            SCOPED_TRACE("Scale " + std::to_string(scaleParameter) + ", t = " + std::to_string(t));
            instance.set(0, crossFadeForStep(t));
            const Picture actual = instance.render(from, to);
            const Cross cross = crossOf(width, height, uint32_t(t));
            for (int j = 0; j < height; ++j) {
                for (int i = 0; i < width; ++i) {
                    const double dx = i - width / 2.0;
                    const double dy = j - height / 2.0;
                    const double x = width / 2.0 + scale * (c * dx + s * dy);
                    const double y = height / 2.0 + scale * (-s * dx + c * dy);
                    const auto nearEdge = [](double value) {
                        return std::abs(value - std::round(value)) < 0.01;
                    };
                    if (nearEdge(x) || nearEdge(y)) continue;
                    // With the offsets of two frame sizes the coordinates stay positive here.
                    ASSERT_GT(x + 2 * width, 0);
                    ASSERT_GT(y + 2 * height, 0);
                    const Cell cell{uint32_t(std::floor(x + 2 * width)) % width,
                                    uint32_t(std::floor(y + 2 * height)) % height};
                    ++compared;
                    ASSERT_EQ(actual.pixel(i, j)[0], inCross(cross, cell) ? 255 : 0)
                        << "(" << i << ", " << j << ")";
                }
            }
        }
    }
    EXPECT_GT(compared, 9 * width * height);
}

// A tile wider than the 65536 whole parts of a 16.16 coordinate.
TEST(CrossWipeValues, FramesWiderThanTheFixedPointRange) {
    const int width = 70001;
    const int height = 3;
    const Picture from = randomPicture(width, height, 4, 9);
    const Picture to = randomPicture(width, height, 4, 10);
    for (const bool scrolling : {false, true}) {
        PluginLibrary library(libraryOf(scrolling));
        PluginInstance instance(library, width, height, 4);
        for (const float scale : {0.0f, 1.0f}) {
            instance.set(3, scale);
            for (const int t : {1, 128, 255}) {
                SCOPED_TRACE(std::string(libraryOf(scrolling)) + ", Scale " + std::to_string(scale) +
                             ", t = " + std::to_string(t));
                instance.set(0, crossFadeForStep(t));
                const Picture actual = instance.render(from, to);
                const Picture expected = expectedCross(from, to, t, {scale, 1, scrolling});
                ASSERT_EQ(actual, expected) << firstDifference(actual, expected);
            }
        }
    }
}

// Orientation 2 turns the pattern by another angle; every other code is 1.
TEST(CrossWipeValues, OnlyOrientationTwoChangesThePattern) {
    PluginLibrary library("QivXFCross1");
    const Picture from = randomPicture(48, 36, 3, 7);
    const Picture to = randomPicture(48, 36, 3, 8);
    const auto renderWith = [&](uint32_t orientation) {
        PluginInstance instance(library, 48, 36, 3, orientation);
        instance.set(0, crossFadeForStep(120));
        instance.set(3, 1.0f);
        return instance.render(from, to);
    };
    const Picture topDown = renderWith(1);
    EXPECT_EQ(renderWith(0), topDown);
    EXPECT_EQ(renderWith(3), topDown);
    const Picture bottomUp = renderWith(2);
    EXPECT_NE(bottomUp, topDown);
    EXPECT_EQ(bottomUp, expectedCross(from, to, 120, {1.0f, 2, false}));
}

// QivXFCross2 on H = 480: shift = (t * 479) >> 8 is 1 at t = 1 and 477 at
// t = 255; output row j shows to-image row (j + shift) mod 480 and from-image
// row (j + 479 - shift) mod 480.
TEST(CrossWipeValues, ScrollingRowsAtTheFirstAndLastStep) {
    PluginLibrary library("QivXFCross2");
    PluginInstance instance(library, 64, 480, 4);
    const Picture from = rowCoded(64, 480, kFrom);
    const Picture to = rowCoded(64, 480, kTo);
    struct Case {
        int t;
        int toShift;
        int fromShift;
    } cases[] = {{1, 1, 478}, {255, 477, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE("t = " + std::to_string(c.t));
        instance.set(0, crossFadeForStep(c.t));
        const Picture actual = instance.render(from, to);
        for (int j = 0; j < 480; ++j) {
            for (int i = 0; i < 64; ++i) {
                const uint8_t* pixel = actual.pixel(i, j);
                const int sourceRow = pixel[0] | pixel[1] << 8;
                const int shift = pixel[2] == kTo ? c.toShift : c.fromShift;
                ASSERT_EQ(sourceRow, (j + shift) % 480) << "(" << i << ", " << j << ")";
                ASSERT_EQ(pixel[3], i);
            }
        }
        EXPECT_GT(countPixelsFrom(actual, kTo), 0);
    }
    // Below H = 512 the last step shows the to-image alone.
    EXPECT_EQ(countPixelsFrom(instance.render(from, to), kFrom), 0);
}

}  // namespace
