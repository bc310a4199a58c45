// QivXFCircle1: a disc about the frame centre shows the to-image, the rest of
// the frame the from-image.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "tests/host.h"
#include "tests/plugin_test.h"

namespace {

// A Cross Fade value with trunc(256 * position) = t, away from rounding.
float crossFadeForStep(int t) { return (static_cast<float>(t) + 0.5f) / 256.0f; }

struct Disc {
    int radius;
    int centreColumn;
    int centreRow;
};

// Straight from the rules: R = trunc(1.2f * larger side), r = (t * R) >> 8,
// centre (W / 2, H / 2).
Disc discOf(int width, int height, int t) {
    const int finalRadius = static_cast<int>(static_cast<float>(std::max(width, height)) * 1.2f);
    return {(t * finalRadius) >> 8, width / 2, height / 2};
}

// The square distance from the centre, in 32-bit integers.
int squareDistance(const Disc& disc, int x, int y) {
    return (x - disc.centreColumn) * (x - disc.centreColumn) + (y - disc.centreRow) * (y - disc.centreRow);
}

// A square root per pixel, truncated, against the strict test d < r.
bool inDisc(const Disc& disc, int x, int y) {
    const int distance = static_cast<int>(std::sqrt(static_cast<double>(squareDistance(disc, x, y))));
    return distance < disc.radius;
}

Picture expectedCircle(const Picture& from, const Picture& to, int t) {
    const Disc disc = discOf(from.width, from.height, t);
    Picture expected = from;
    for (int y = 0; y < from.height; ++y) {
        for (int x = 0; x < from.width; ++x) {
            if (inDisc(disc, x, y)) std::copy_n(to.pixel(x, y), from.bytesPerPixel, expected.pixel(x, y));
        }
    }
    return expected;
}

class CircleWipe : public SizedPluginTest {
protected:
    CircleWipe() : SizedPluginTest("QivXFCircle1") {}
};

TEST_P(CircleWipe, EveryStepMatchesARootPerPixel) {
    PluginInstance instance(fLibrary, width(), height(), bytesPerPixel());
    const Picture from = random(1);
    const Picture to = random(2);
    for (int t = 1; t <= 255; ++t) {
        SCOPED_TRACE("t = " + std::to_string(t));
        instance.set(0, crossFadeForStep(t));
        const Picture actual = instance.render(from, to);
        const Picture expected = expectedCircle(from, to, t);
        ASSERT_EQ(actual, expected) << firstDifference(actual, expected);
    }
}

TEST_P(CircleWipe, OutputMayBeEitherInput) {
    PluginInstance instance(fLibrary, width(), height(), bytesPerPixel());
    const Picture from = random(3);
    const Picture to = random(4);
    instance.set(0, crossFadeForStep(100));
    const Picture expected = expectedCircle(from, to, 100);
    expectOutputMayBeEitherInput(instance, from, to, expected);
}

// 1 x 1 (radius 0 until the end), odd and even sizes, wide and tall.
INSTANTIATE_TEST_SUITE_P(Sizes, CircleWipe, frameShapes({1, 2, 7, 40}, {1, 3, 30, 41}));

// Pixels whose root is exactly r (dx^2 + dy^2 = r^2, like 7-24-25) keep the
// from-image, and those just inside take the to-image, at every step.
TEST(CircleWipeValues, PixelsWhoseRootLandsExactlyOnTheRadiusStayOutside) {
    PluginLibrary library("QivXFCircle1");
    const Picture from(101, 101, 3, 0);
    const Picture to(101, 101, 3, 255);
    PluginInstance instance(library, 101, 101, 3);
    int pixelsOnTheEdge = 0;
    for (int t = 1; t <= 255; ++t) {
        SCOPED_TRACE("t = " + std::to_string(t));
        instance.set(0, crossFadeForStep(t));
        const Picture actual = instance.render(from, to);
        const Disc disc = discOf(101, 101, t);
        for (int y = 0; y < 101; ++y) {
            for (int x = 0; x < 101; ++x) {
                const int squared = squareDistance(disc, x, y);
                if (squared == disc.radius * disc.radius) {
                    ++pixelsOnTheEdge;
                    ASSERT_EQ(actual.pixel(x, y)[0], 0) << "(" << x << ", " << y << ") at distance r";
                } else if (squared == disc.radius * disc.radius - 1) {
                    ASSERT_EQ(actual.pixel(x, y)[0], 255) << "(" << x << ", " << y << ") just inside";
                }
            }
        }
        const Picture expected = expectedCircle(from, to, t);
        ASSERT_EQ(actual, expected) << firstDifference(actual, expected);
    }
    EXPECT_GT(pixelsOnTheEdge, 100);  // the case is met at many radii
}

TEST(CircleWipeValues, FirstStepOn640x480IsTheFiveByFiveSquareAboutTheCentre) {
    PluginLibrary library("QivXFCircle1");
    for (const int bytesPerPixel : {3, 4}) {
        PluginInstance instance(library, 640, 480, bytesPerPixel);
        instance.set(0, crossFadeForStep(1));
        const Picture actual =
            instance.render(Picture(640, 480, bytesPerPixel, 0), Picture(640, 480, bytesPerPixel, 255));
        // r = 3: d = trunc(sqrt(dx^2 + dy^2)) is at most 2 exactly for |dx|, |dy| <= 2.
        Picture expected(640, 480, bytesPerPixel, 0);
        for (int y = 238; y <= 242; ++y) std::fill_n(expected.pixel(318, y), 5 * bytesPerPixel, 255);
        EXPECT_EQ(actual, expected) << firstDifference(actual, expected);
    }
}

// The corner pixel (0, 0) is the farthest from the centre; once it changes the
// frame shows the to-image whole, long before the end.
TEST(CircleWipeValues, TheCornerChangesLast) {
    struct Case {
        int width;
        int height;
        int lastStepOutside;
    } cases[] = {{640, 480, 133}, {1920, 1080, 122}};
    PluginLibrary library("QivXFCircle1");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        PluginInstance instance(library, c.width, c.height, 4);
        const Picture from = randomPicture(c.width, c.height, 4, 5);
        const Picture to = randomPicture(c.width, c.height, 4, 6);
        instance.set(0, crossFadeForStep(c.lastStepOutside));
        const Picture before = instance.render(from, to);
        EXPECT_TRUE(std::equal(before.pixel(0, 0), before.pixel(1, 0), from.pixel(0, 0)));
        const Picture expectedBefore = expectedCircle(from, to, c.lastStepOutside);
        EXPECT_EQ(before, expectedBefore) << firstDifference(before, expectedBefore);
        instance.set(0, crossFadeForStep(c.lastStepOutside + 1));
        EXPECT_EQ(instance.render(from, to), to);
    }
}

// The centre is (W / 2, H / 2): just past the middle for even sizes.
TEST(CircleWipeValues, SmallDiscsSitOnTheCentrePixel) {
    struct Case {
        int size;
        int t;
        int first;  // first and last column and row of the square disc
        int last;
    } cases[] = {
        {4, 64, 2, 2},   // R = 4, r = 1: the centre pixel alone
        {4, 128, 1, 3},  // r = 2: the 3 x 3 square about (2, 2)
        {5, 43, 2, 2},   // R = 6, r = 1
        {5, 86, 1, 3},   // r = 2
    };
    PluginLibrary library("QivXFCircle1");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.size) + " wide at t = " + std::to_string(c.t));
        PluginInstance instance(library, c.size, c.size, 3);
        instance.set(0, crossFadeForStep(c.t));
        const Picture actual =
            instance.render(Picture(c.size, c.size, 3, 0), Picture(c.size, c.size, 3, 255));
        for (int y = 0; y < c.size; ++y) {
            for (int x = 0; x < c.size; ++x) {
                const bool inside = x >= c.first && x <= c.last && y >= c.first && y <= c.last;
                EXPECT_EQ(actual.pixel(x, y)[0], inside ? 255 : 0) << "(" << x << ", " << y << ")";
            }
        }
    }
}

TEST(CircleWipeValues, OneInputThroughBothFrontEnds) {
    PluginLibrary library("QivXFCircle1");
    PluginInstance instance(library, 33, 20, 4);
    const Picture input = randomPicture(33, 20, 4, 7);
    instance.set(0, crossFadeForStep(90));
    Picture inPlace = input;
    ASSERT_EQ(instance.processFrame(inPlace), FF_SUCCESS);
    EXPECT_EQ(inPlace, input);
    Picture copy = randomPicture(33, 20, 4, 8);
    ASSERT_EQ(instance.processFrameCopy(input, copy), FF_SUCCESS);
    EXPECT_EQ(copy, input);
}

}  // namespace
