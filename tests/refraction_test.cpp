// QivXFRefraction1: horizontal bars turn from the from-image to the to-image
// into a composite, then vertical bars re-slice that composite.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>

#include "tests/bar_reference.h"
#include "tests/blend_reference.h"
#include "tests/host.h"
#include "tests/plugin_test.h"

namespace {

// "Nr Of Pieces" 0 (one bar a pass), a fractional bar width, the default and
// 1 (21 bars); "Perspective" 0 (the default, k = 0.01), 0.5 and 1.
const float kPieceValues[] = {0.0f, 0.33f, 0.5f, 1.0f};
const float kPerspectiveValues[] = {0.0f, 0.5f, 1.0f};

double positionAt(int mixStep) { return static_cast<double>(crossFadeAt(mixStep)); }

class Refraction : public ::testing::TestWithParam<std::tuple<std::pair<int, int>, int>> {
protected:
    int width() const { return std::get<0>(GetParam()).first; }
    int height() const { return std::get<0>(GetParam()).second; }
    int bytesPerPixel() const { return std::get<1>(GetParam()); }
    Picture random(uint32_t seed) const { return randomPicture(width(), height(), bytesPerPixel(), seed); }

    PluginLibrary fLibrary{"QivXFRefraction1"};
};

// Every in-between mix step on one instance, the output starting as noise:
// the work buffer and the output are cleared on every frame.
TEST_P(Refraction, EveryMixStepMatchesTheReference) {
    PluginInstance instance(fLibrary, width(), height(), bytesPerPixel());
    const Picture from = random(1);
    const Picture to = random(2);
    const Picture noise = random(3);
    for (const float pieces : kPieceValues) {
        for (const float perspective : kPerspectiveValues) {
            instance.set(3, pieces);
            instance.set(4, perspective);
            for (int mixStep = 1; mixStep <= 254; ++mixStep) {
                instance.set(0, crossFadeAt(mixStep));
                Picture output = noise;
                ASSERT_EQ(instance.processMulti(from, &to, output), FF_SUCCESS);
                const Picture expected = referenceRefraction(from, to, positionAt(mixStep), pieces, perspective);
                ASSERT_EQ(output, expected) << "pieces " << pieces << ", perspective " << perspective
                                            << ", mix step " << mixStep << ": " << firstDifference(output, expected);
            }
        }
    }
}

// With one input both faces of the row pass show it: only the geometry changes.
TEST_P(Refraction, OneInputThroughBothFrontEnds) {
    PluginInstance instance(fLibrary, width(), height(), bytesPerPixel());
    const Picture input = random(4);
    for (const int mixStep : {1, 90, 127, 254}) {
        instance.set(0, crossFadeAt(mixStep));
        const Picture expected = referenceRefraction(input, input, positionAt(mixStep), 0.5f, 0.0f);
        Picture inPlace = input;
        ASSERT_EQ(instance.processFrame(inPlace), FF_SUCCESS);
        EXPECT_EQ(inPlace, expected) << "mix step " << mixStep << ": " << firstDifference(inPlace, expected);
        Picture copy = random(5);
        ASSERT_EQ(instance.processFrameCopy(input, copy), FF_SUCCESS);
        EXPECT_EQ(copy, expected) << "mix step " << mixStep << ": " << firstDifference(copy, expected);
    }
}

TEST_P(Refraction, OutputMayBeEitherInput) {
    PluginInstance instance(fLibrary, width(), height(), bytesPerPixel());
    const Picture from = random(6);
    const Picture to = random(7);
    instance.set(0, crossFadeAt(150));
    const Picture expected = referenceRefraction(from, to, positionAt(150), 0.5f, 0.0f);
    expectOutputMayBeEitherInput(instance, from, to, expected);
}

// Reverse: position 1 - Cross Fade with the roles exchanged.
TEST_P(Refraction, ReverseExchangesTheRolesAndMirrorsThePosition) {
    PluginInstance instance(fLibrary, width(), height(), bytesPerPixel());
    const Picture first = random(8);
    const Picture second = random(9);
    instance.set(2, 1.0f);
    for (const int mixStep : {40, 200}) {
        instance.set(0, crossFadeAt(mixStep));
        const double position = 1.0 - positionAt(mixStep);
        const Picture expected = referenceRefraction(second, first, position, 0.5f, 0.0f);
        const Picture actual = instance.render(first, second);
        EXPECT_EQ(actual, expected) << "mix step " << mixStep << ": " << firstDifference(actual, expected);
    }
}

std::string sizeName(const ::testing::TestParamInfo<Refraction::ParamType>& info) {
    const std::pair<int, int> size = std::get<0>(info.param);
    return std::to_string(size.first) + "x" + std::to_string(size.second) + "_" +
           std::to_string(8 * std::get<1>(info.param)) + "bit";
}

INSTANTIATE_TEST_SUITE_P(Sizes, Refraction,
                         ::testing::Combine(::testing::Values(std::pair{1, 1}, std::pair{1, 9}, std::pair{9, 1},
                                                              std::pair{2, 2}, std::pair{7, 5}, std::pair{16, 12},
                                                              std::pair{33, 17}, std::pair{3, 64}),
                                            ::testing::Values(3, 4)),
                         sizeName);

bool showsByte(const Picture& picture, uint8_t value) {
    return std::find(picture.bytes.begin(), picture.bytes.end(), value) != picture.bytes.end();
}

// The column pass stops every column before its last row, so the bottom row
// is black, the fourth byte included; the rest of the frame is covered.
TEST(RefractionGeometry, LastRowStaysBlack) {
    PluginLibrary library("QivXFRefraction1");
    for (const int bytesPerPixel : {3, 4}) {
        PluginInstance instance(library, 23, 19, bytesPerPixel);
        const Picture white(23, 19, bytesPerPixel, 255);
        for (const int mixStep : {1, 64, 127, 200, 254}) {
            instance.set(0, crossFadeAt(mixStep));
            const Picture output = instance.render(white, white);
            const uint8_t* lastRow = output.pixel(0, 18);
            EXPECT_TRUE(std::all_of(lastRow, lastRow + 23 * bytesPerPixel, [](uint8_t b) { return b == 0; }))
                << "mix step " << mixStep;
            EXPECT_TRUE(showsByte(output, 255)) << "mix step " << mixStep;
        }
    }
}

// The row pass never shows source row 0 (a row may begin with the last
// pixel of the row above, so that one pixel is left out of the check).
TEST(RefractionGeometry, SourceRowZeroIsNeverShown) {
    PluginLibrary library("QivXFRefraction1");
    PluginInstance instance(library, 30, 24, 4);
    Picture input(30, 24, 4, 200);
    std::fill_n(input.pixel(0, 0), 29 * 4, uint8_t{50});
    for (const float pieces : kPieceValues) {
        for (const float perspective : kPerspectiveValues) {
            instance.set(3, pieces);
            instance.set(4, perspective);
            for (int mixStep = 1; mixStep <= 254; ++mixStep) {
                instance.set(0, crossFadeAt(mixStep));
                ASSERT_FALSE(showsByte(instance.render(input, input), 50))
                    << "pieces " << pieces << ", perspective " << perspective << ", mix step " << mixStep;
            }
        }
    }
}

// One bar a pass over a 10 x 10 frame: the row pass turns the whole frame as
// one horizontal bar, its first row showing source row 1, and the column pass
// turns the composite as one vertical bar whose first column shows composite
// column 1. At Perspective 0.5 and Cross Fade 0.63 both first lines span from
// 0.962 to 9.038, clipped, with a first texture position of -1.06: the row
// pass reads the last pixel of source row 0 there, the column pass the bottom
// row of composite column 1.
TEST(RefractionGeometry, NegativeTexturePositionsInBothPasses) {
    PluginLibrary library("QivXFRefraction1");
    for (const int bytesPerPixel : {3, 4}) {
        PluginInstance instance(library, 10, 10, bytesPerPixel);
        instance.set(0, 0.63f);
        instance.set(3, 0.0f);
        instance.set(4, 0.5f);
        const Picture to = randomPicture(10, 10, bytesPerPixel, 10);
        const Picture output = instance.render(randomPicture(10, 10, bytesPerPixel, 11), to);
        const Picture composite = referenceHorizontalBars(randomPicture(10, 10, bytesPerPixel, 11), to,
                                                          static_cast<double>(0.63f), 0.0f, 0.5f);
        const auto same = [&](const uint8_t* a, const uint8_t* b) { return std::equal(a, a + bytesPerPixel, b); };
        EXPECT_TRUE(same(composite.pixel(0, 0), to.pixel(9, 0)));
        EXPECT_TRUE(same(output.pixel(0, 0), composite.pixel(1, 9)));
    }
}

// Frames large enough that both passes draw their lines in many groups
// shared among threads, with shorter last bundles and blocks; odd sizes.
TEST(RefractionLarge, OddFramesMatchTheReference) {
    PluginLibrary library("QivXFRefraction1");
    for (const auto& [width, height] : {std::pair{1027, 45}, std::pair{45, 1027}}) {
        for (const int bytesPerPixel : {3, 4}) {
            PluginInstance instance(library, width, height, bytesPerPixel);
            const Picture from = randomPicture(width, height, bytesPerPixel, 1);
            const Picture to = randomPicture(width, height, bytesPerPixel, 2);
            const Picture noise = randomPicture(width, height, bytesPerPixel, 3);
            for (const float pieces : {0.5f, 1.0f}) {
                for (const float perspective : {0.0f, 1.0f}) {
                    instance.set(3, pieces);
                    instance.set(4, perspective);
                    for (const int mixStep : {1, 77, 127, 200, 254}) {
                        instance.set(0, crossFadeAt(mixStep));
                        Picture output = noise;
                        ASSERT_EQ(instance.processMulti(from, &to, output), FF_SUCCESS);
                        const Picture expected =
                            referenceRefraction(from, to, positionAt(mixStep), pieces, perspective);
                        ASSERT_EQ(output, expected)
                            << width << "x" << height << "x" << bytesPerPixel << ", pieces " << pieces
                            << ", perspective " << perspective << ", mix step " << mixStep << ": "
                            << firstDifference(output, expected);
                    }
                }
            }
        }
    }
}

}  // namespace
