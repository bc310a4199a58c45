// QivXFPieces1: the to-image arrives in a 3 x 3 grid of sliding pieces with
// black gaps, faded in over the magnified from-image. There is no multi-frame
// call, so every picture goes through processFrame and processFrameCopy, where
// the one input frame is both the from-image and the to-image.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "tests/blend_reference.h"
#include "tests/host.h"
#include "tests/plugin_test.h"

namespace {

struct Settings {
    float crossFade;
    float scaleUp;    // "Scale Up 1"
    float pieceDist;  // "Piece Dist"
};

// The position a pixel shows of its piece along one axis, or -1 in a gap.
double pieceSource(int at, double pieceSize, double offset) {
    if (at < pieceSize) return at + offset <= pieceSize ? at + offset : -1.0;
    if (at > 2.0 * pieceSize) return at - offset >= 2.0 * pieceSize ? at - offset : -1.0;
    return at;
}

// Straight from the rules, pixel by pixel, with the from-image coordinates
// carried by addition and every channel blended with the floor of the exact
// quotient.
Picture expectedPieces(const Picture& from, const Picture& to, const Settings& settings) {
    const int width = from.width;
    const int height = from.height;
    const double p = settings.crossFade;
    const double q = 1.0 - p;
    const int mixStep = mixStepOf(settings.crossFade);
    const double pw = width / 3.0;
    const double ph = height / 3.0;
    const double s = 1.0 + 8.0 * double(settings.scaleUp);
    const double dx = q * pw / s;
    const double dy = q * ph / s;
    const double z = 1.0 - 0.9 * p * double(settings.pieceDist);
    const double hr = 0.5 * (width - 1) * z;
    const double vr = 0.5 * (height - 1) * z;
    const double hstep = hr / (0.5 * width);
    const double vstep = vr / (0.5 * height);
    Picture expected(width, height, from.bytesPerPixel);
    const uint8_t black[4] = {};
    double yS = 0.5 * height - vr;
    for (int y = 0; y < height; ++y) {
        double xS = 0.5 * width - hr;
        for (int x = 0; x < width; ++x) {
            const uint8_t* a = from.pixel(int(xS), int(yS));
            const double sx = pieceSource(x, pw, dx);
            const double sy = pieceSource(y, ph, dy);
            const uint8_t* c = sx >= 0.0 && sy >= 0.0 ? to.pixel(int(sx), int(sy)) : black;
            for (int k = 0; k < from.bytesPerPixel; ++k) {
                expected.pixel(x, y)[k] = uint8_t(crossFadeBlend(a[k], c[k], mixStep));
            }
            xS += hstep;
        }
        yS += vstep;
    }
    return expected;
}

void apply(const PluginInstance& instance, const Settings& settings) {
    instance.set(0, settings.crossFade);
    instance.set(3, settings.scaleUp);
    instance.set(4, settings.pieceDist);
}

// Both front ends with the same frame; they must agree.
Picture throughFrontEnds(const PluginInstance& instance, const Picture& input) {
    Picture inPlace = input;
    EXPECT_EQ(instance.processFrame(inPlace), FF_SUCCESS);
    Picture copy = randomPicture(input.width, input.height, input.bytesPerPixel, 99);
    EXPECT_EQ(instance.processFrameCopy(input, copy), FF_SUCCESS);
    EXPECT_EQ(copy, inPlace) << firstDifference(copy, inPlace);
    return copy;
}

class SquarePieces : public SizedPluginTest {
protected:
    SquarePieces() : SizedPluginTest("QivXFPieces1") {}
};

TEST_P(SquarePieces, BothFrontEndsFollowTheRules) {
    PluginInstance instance(fLibrary, width(), height(), bytesPerPixel());
    const Picture input = randomPicture(width(), height(), bytesPerPixel(), 1);
    for (const int mixStep : {1, 40, 127, 200, 254}) {
        for (const float scaleUp : {0.0f, 0.5f, 1.0f}) {
            for (const float pieceDist : {0.0f, 0.3f, 1.0f}) {
                const Settings settings{crossFadeAt(mixStep), scaleUp, pieceDist};
                SCOPED_TRACE("mix step " + std::to_string(mixStep) + ", Scale Up 1 " +
                             std::to_string(scaleUp) + ", Piece Dist " + std::to_string(pieceDist));
                apply(instance, settings);
                const Picture actual = throughFrontEnds(instance, input);
                const Picture expected = expectedPieces(input, input, settings);
                ASSERT_EQ(actual, expected) << firstDifference(actual, expected);
            }
        }
    }
}

// 1 x 1, pieces of under a pixel, odd and even sizes, fractional and whole
// piece borders, wide and tall.
INSTANTIATE_TEST_SUITE_P(Sizes, SquarePieces, frameShapes({1, 2, 9, 40, 64}, {1, 3, 17, 30}));

// A picture of one value with a block of another.
Picture blockPicture(int width, int height, int bytesPerPixel, uint8_t outside, uint8_t inside, int left,
                     int right, int top, int bottom) {
    Picture picture(width, height, bytesPerPixel, outside);
    for (int y = top; y <= bottom; ++y) {
        std::fill_n(picture.pixel(left, y), (right - left + 1) * bytesPerPixel, inside);
    }
    return picture;
}

// Pieces with a whole-pixel offset of exactly 1 (q = 1/128 on 384 x 384,
// pieces of 128) end exactly on their borders and leave no gap; an offset of
// 2 opens one gap column and row after the first piece and before the last.
TEST(SquarePiecesValues, APixelExactlyOnItsBorderIsInThePiece) {
    PluginLibrary library("QivXFPieces1");
    struct Case {
        float crossFade;
        int mixStep;
        bool gaps;
    } cases[] = {{1.0f - 1.0f / 128.0f, 253, false}, {1.0f - 1.0f / 64.0f, 251, true}};
    for (const int bytesPerPixel : {3, 4}) {
        PluginInstance instance(library, 384, 384, bytesPerPixel);
        const Picture input(384, 384, bytesPerPixel, 100);
        for (const Case& c : cases) {
            SCOPED_TRACE("mix step " + std::to_string(c.mixStep));
            ASSERT_EQ(mixStepOf(c.crossFade), c.mixStep);
            apply(instance, {c.crossFade, 0.0f, 0.0f});
            const Picture actual = throughFrontEnds(instance, input);
            // In a gap 100 falls to 100 + floor(-100 * m / 256) = 1 at m = 251.
            Picture expected(384, 384, bytesPerPixel, 100);
            if (c.gaps) {
                for (const int gap : {127, 257}) {
                    std::fill_n(expected.pixel(0, gap), 384 * bytesPerPixel, 1);
                    for (int y = 0; y < 384; ++y) std::fill_n(expected.pixel(gap, y), bytesPerPixel, 1);
                }
            }
            EXPECT_EQ(actual, expected) << firstDifference(actual, expected);
        }
    }
}

// W = 640 gives pieces of 213.33 columns: columns 0 to 213 are the left piece
// column and 427 on the right one. Near the end the offset is 0.418, so only
// column 213 (213.418 > 213.33) and column 427 (426.58 < 426.67) are gaps; with
// H = 480 the row offset 0.314 leaves no gap row. Every byte of a gap, the
// fourth included, falls from a to a + floor(-a * 254 / 256).
TEST(SquarePiecesValues, GapColumnsOn640AtTheFractionalBorders) {
    PluginLibrary library("QivXFPieces1");
    struct Case {
        uint8_t value;
        uint8_t inGap;
    } cases[] = {{100, 0}, {127, 0}, {128, 1}, {255, 1}};
    for (const int bytesPerPixel : {3, 4}) {
        PluginInstance instance(library, 640, 480, bytesPerPixel);
        apply(instance, {crossFadeAt(254), 0.0f, 0.0f});
        for (const Case& c : cases) {
            SCOPED_TRACE("value " + std::to_string(c.value));
            const Picture actual = throughFrontEnds(instance, Picture(640, 480, bytesPerPixel, c.value));
            Picture expected(640, 480, bytesPerPixel, c.value);
            for (int y = 0; y < 480; ++y) {
                std::fill_n(expected.pixel(213, y), bytesPerPixel, c.inGap);
                std::fill_n(expected.pixel(427, y), bytesPerPixel, c.inGap);
            }
            EXPECT_EQ(actual, expected) << firstDifference(actual, expected);
        }
    }
}

// "Piece Dist" 1 near the end shrinks the from-image window to about a tenth
// of the frame about its centre: on 640 x 480 it samples columns 287 to 352
// and rows 215 to 264 only. With that block white and the rest black, every
// from-image sample is white, so black piece pixels and gaps come out
// 255 + floor(-255 * 254 / 256) = 1 instead of 0, and the block stays white.
TEST(SquarePiecesValues, PieceDistOneMagnifiesTheFromImageAboutTheCentre) {
    PluginLibrary library("QivXFPieces1");
    for (const int bytesPerPixel : {3, 4}) {
        PluginInstance instance(library, 640, 480, bytesPerPixel);
        const Picture input = blockPicture(640, 480, bytesPerPixel, 0, 255, 287, 352, 215, 264);
        apply(instance, {crossFadeAt(254), 0.0f, 1.0f});
        const Picture magnified = throughFrontEnds(instance, input);
        const Picture worked = blockPicture(640, 480, bytesPerPixel, 1, 255, 287, 352, 215, 264);
        EXPECT_EQ(magnified, worked) << firstDifference(magnified, worked);
        const Picture expected = expectedPieces(input, input, {crossFadeAt(254), 0.0f, 1.0f});
        EXPECT_EQ(magnified, expected) << firstDifference(magnified, expected);
    }
}

TEST(SquarePiecesValues, NoMultiFrameCall) {
    PluginLibrary library("QivXFPieces1");
    PluginInstance instance(library, 8, 6, 4);
    const Picture from = randomPicture(8, 6, 4, 2);
    const Picture to = randomPicture(8, 6, 4, 3);
    Picture output(8, 6, 4, 7);
    instance.set(0, 0.5f);
    EXPECT_EQ(instance.processMulti(from, &to, output), FF_FAIL);
    EXPECT_EQ(output, Picture(8, 6, 4, 7));
}

}  // namespace

// processFrameCopy handed one buffer as its input and its output: every pixel
// reads other pixels of the input, so the input must be read as it was before
// the picture overwrote any of it.
TEST(SquarePiecesValues, ProcessFrameCopyWithOneBufferAsInputAndOutput) {
    PluginLibrary library("QivXFPieces1");
    for (const int bytesPerPixel : {3, 4}) {
        PluginInstance instance(library, 37, 23, bytesPerPixel);
        const Picture input = randomPicture(37, 23, bytesPerPixel, 5);
        for (const Settings settings : {Settings{0.4f, 0.0f, 0.0f}, Settings{0.7f, 0.5f, 1.0f}}) {
            apply(instance, settings);
            Picture shared = input;
            void* inputs[1] = {shared.data()};
            ProcessFrameCopyStruct record{1, inputs, shared.data()};
            ASSERT_EQ(library.callPointer(FF_PROCESSFRAMECOPY, &record, instance.id()), FF_SUCCESS);
            const Picture expected = expectedPieces(input, input, settings);
            EXPECT_EQ(shared, expected) << firstDifference(shared, expected);
        }
    }
}
