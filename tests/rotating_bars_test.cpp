// QivXFBarsV1 and QivXFBarsH1: bars turning in perspective from their
// from-image face to their to-image face, black wherever no face lies.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "tests/bar_reference.h"
#include "tests/blend_reference.h"
#include "tests/host.h"
#include "tests/plugin_test.h"

namespace {

using ReferenceFn = Picture (*)(const Picture&, const Picture&, double, float, float);

struct BarsPlugin {
    const char* name;
    bool vertical;
    ReferenceFn reference;
};

void PrintTo(const BarsPlugin& plugin, std::ostream* out) { *out << plugin.name; }

const BarsPlugin kVertical{"QivXFBarsV1", true, referenceVerticalBars};
const BarsPlugin kHorizontal{"QivXFBarsH1", false, referenceHorizontalBars};

// "Nr Of Bars" 0 (one bar), the default, a value with a fractional bar width
// and 1 (21 bars, the last cut off); "Perspective" 0 (k = 0.01), default, 1.
const float kBarValues[] = {0.0f, 0.25f, 0.33f, 1.0f};
const float kPerspectiveValues[] = {0.0f, 0.2f, 1.0f};

double positionAt(int mixStep) { return static_cast<double>(crossFadeAt(mixStep)); }

class Bars : public ::testing::TestWithParam<std::tuple<BarsPlugin, std::pair<int, int>, int>> {
protected:
    const BarsPlugin& plugin() const { return std::get<0>(GetParam()); }
    int width() const { return std::get<1>(GetParam()).first; }
    int height() const { return std::get<1>(GetParam()).second; }
    int bytesPerPixel() const { return std::get<2>(GetParam()); }
    Picture random(uint32_t seed) const { return randomPicture(width(), height(), bytesPerPixel(), seed); }

    PluginLibrary fLibrary{plugin().name};
};

// Every in-between mix step, one instance throughout, the output image
// starting as noise each time: what no face covers must come out black.
TEST_P(Bars, EveryMixStepMatchesTheReference) {
    PluginInstance instance(fLibrary, width(), height(), bytesPerPixel());
    const Picture from = random(1);
    const Picture to = random(2);
    const Picture noise = random(3);
    for (const float bars : kBarValues) {
        for (const float perspective : kPerspectiveValues) {
            instance.set(3, bars);
            instance.set(4, perspective);
            for (int mixStep = 1; mixStep <= 254; ++mixStep) {
                instance.set(0, crossFadeAt(mixStep));
                Picture output = noise;
                ASSERT_EQ(instance.processMulti(from, &to, output), FF_SUCCESS);
                const Picture expected = plugin().reference(from, to, positionAt(mixStep), bars, perspective);
                ASSERT_EQ(output, expected) << "bars " << bars << ", perspective " << perspective
                                            << ", mix step " << mixStep << ": " << firstDifference(output, expected);
            }
        }
    }
}

// With one input both faces show it: only the geometry changes.
TEST_P(Bars, OneInputThroughBothFrontEnds) {
    PluginInstance instance(fLibrary, width(), height(), bytesPerPixel());
    const Picture input = random(4);
    for (const int mixStep : {1, 90, 127, 254}) {
        instance.set(0, crossFadeAt(mixStep));
        const Picture expected = plugin().reference(input, input, positionAt(mixStep), 0.25f, 0.2f);
        Picture inPlace = input;
        ASSERT_EQ(instance.processFrame(inPlace), FF_SUCCESS);
        EXPECT_EQ(inPlace, expected) << "mix step " << mixStep << ": " << firstDifference(inPlace, expected);
        Picture copy = random(5);
        ASSERT_EQ(instance.processFrameCopy(input, copy), FF_SUCCESS);
        EXPECT_EQ(copy, expected) << "mix step " << mixStep << ": " << firstDifference(copy, expected);
    }
}

TEST_P(Bars, OutputMayBeEitherInput) {
    PluginInstance instance(fLibrary, width(), height(), bytesPerPixel());
    const Picture from = random(6);
    const Picture to = random(7);
    instance.set(0, crossFadeAt(150));
    const Picture expected = plugin().reference(from, to, positionAt(150), 0.25f, 0.2f);
    expectOutputMayBeEitherInput(instance, from, to, expected);
}

// Reverse plays the transition from the other side: position 1 - Cross Fade
// with the roles exchanged. The ends still show input 0 and input 1.
TEST_P(Bars, ReverseExchangesTheRolesAndMirrorsThePosition) {
    PluginInstance instance(fLibrary, width(), height(), bytesPerPixel());
    const Picture first = random(8);
    const Picture second = random(9);
    instance.set(2, 1.0f);
    for (const int mixStep : {0, 40, 200, 255}) {
        const float crossFade = mixStep == 255 ? 1.0f : mixStep == 0 ? 0.0f : crossFadeAt(mixStep);
        instance.set(0, crossFade);
        const double position = 1.0 - static_cast<double>(crossFade);
        const Picture expected = mixStep == 0     ? first
                                 : mixStep == 255 ? second
                                                  : plugin().reference(second, first, position, 0.25f, 0.2f);
        const Picture actual = instance.render(first, second);
        EXPECT_EQ(actual, expected) << "mix step " << mixStep << ": " << firstDifference(actual, expected);
    }
}

std::string sizeName(const ::testing::TestParamInfo<Bars::ParamType>& info) {
    const BarsPlugin& plugin = std::get<0>(info.param);
    const std::pair<int, int> size = std::get<1>(info.param);
    return std::string(plugin.name) + "_" + std::to_string(size.first) + "x" + std::to_string(size.second) + "_" +
           std::to_string(8 * std::get<2>(info.param)) + "bit";
}

// Single pixels, single lines either way, odd and even sizes, widths that
// are not multiples of the bar count, and a wide frame of 21 cut-off bars.
INSTANTIATE_TEST_SUITE_P(Sizes, Bars,
                         ::testing::Combine(::testing::Values(kVertical, kHorizontal),
                                            ::testing::Values(std::pair{1, 1}, std::pair{1, 9}, std::pair{9, 1},
                                                              std::pair{2, 2}, std::pair{7, 5}, std::pair{16, 12},
                                                              std::pair{33, 17}, std::pair{64, 3}),
                                            ::testing::Values(3, 4)),
                         sizeName);

// A picture with every pixel `fill` except those that `special` selects.
template <class Select>
Picture marked(int width, int height, int bytesPerPixel, uint8_t fill, uint8_t mark, Select special) {
    Picture picture(width, height, bytesPerPixel, fill);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (special(x, y)) std::fill_n(picture.pixel(x, y), bytesPerPixel, mark);
        }
    }
    return picture;
}

bool showsByte(const Picture& picture, uint8_t value) {
    return std::find(picture.bytes.begin(), picture.bytes.end(), value) != picture.bytes.end();
}

class BarsGeometry : public ::testing::TestWithParam<BarsPlugin> {
protected:
    const BarsPlugin& plugin() const { return GetParam(); }
    PluginLibrary fLibrary{plugin().name};
};

// Spans stop before the last along position, clipped or not: the last row of
// vertical bars and the last column of horizontal bars stay black, the
// fourth byte included, while the rest of the frame is covered.
TEST_P(BarsGeometry, LastRowOrColumnStaysBlack) {
    for (const int bytesPerPixel : {3, 4}) {
        PluginInstance instance(fLibrary, 23, 19, bytesPerPixel);
        const Picture white(23, 19, bytesPerPixel, 255);
        for (const int mixStep : {1, 64, 127, 200, 254}) {
            instance.set(0, crossFadeAt(mixStep));
            const Picture output = instance.render(white, white);
            for (int k = 0; k < (plugin().vertical ? 23 : 19); ++k) {
                const uint8_t* last = plugin().vertical ? output.pixel(k, 18) : output.pixel(22, k);
                ASSERT_TRUE(std::all_of(last, last + bytesPerPixel, [](uint8_t b) { return b == 0; }))
                    << "mix step " << mixStep << ", line " << k;
            }
            EXPECT_TRUE(showsByte(output, 255)) << "mix step " << mixStep;
        }
    }
}

// The first bar starts one line into its strip and later bars start at the
// strip's first line (vertical) or one line in (horizontal), so line 0 of the
// inputs never appears. A horizontal line may begin with the last pixel of
// the row above, so that pixel of row 0 is left out of the check.
TEST_P(BarsGeometry, SourceLineZeroIsNeverShown) {
    const bool vertical = plugin().vertical;
    const Picture input = marked(30, 24, 4, 200, 50, [&](int x, int y) {
        return vertical ? x == 0 : y == 0 && x != 29;
    });
    PluginInstance instance(fLibrary, 30, 24, 4);
    for (const float bars : kBarValues) {
        for (const float perspective : kPerspectiveValues) {
            instance.set(3, bars);
            instance.set(4, perspective);
            for (int mixStep = 1; mixStep <= 254; ++mixStep) {
                instance.set(0, crossFadeAt(mixStep));
                ASSERT_FALSE(showsByte(instance.render(input, input), 50))
                    << "bars " << bars << ", perspective " << perspective << ", mix step " << mixStep;
            }
        }
    }
}

// Six bars over 60 lines: the second bar's strip starts at line 10. Vertical
// bars after the first start at their strip's first column and show it;
// horizontal bars start one row in and do not.
TEST_P(BarsGeometry, OnlyVerticalBarsShowTheFirstLineOfLaterStrips) {
    const bool vertical = plugin().vertical;
    const Picture input = marked(60, 60, 3, 200, 50, [&](int x, int y) {
        return vertical ? x == 10 : y == 10 && x != 59;
    });
    PluginInstance instance(fLibrary, 60, 60, 3);
    instance.set(0, 0.5f);
    EXPECT_EQ(showsByte(instance.render(input, input), 50), vertical);
}

// Frames large enough that the lines are drawn in many groups shared among
// threads, four lines side by side with a shorter last bundle, and columns in
// blocks of rows with a shorter last block; odd in both directions.
TEST_P(BarsGeometry, LargeOddFramesMatchTheReference) {
    for (const auto& [width, height] : {std::pair{1027, 45}, std::pair{45, 1027}}) {
        for (const int bytesPerPixel : {3, 4}) {
            PluginInstance instance(fLibrary, width, height, bytesPerPixel);
            const Picture from = randomPicture(width, height, bytesPerPixel, 1);
            const Picture to = randomPicture(width, height, bytesPerPixel, 2);
            const Picture noise = randomPicture(width, height, bytesPerPixel, 3);
            for (const float bars : {0.25f, 1.0f}) {
                for (const float perspective : {0.2f, 1.0f}) {
                    instance.set(3, bars);
                    instance.set(4, perspective);
                    for (const int mixStep : {1, 77, 127, 200, 254}) {
                        instance.set(0, crossFadeAt(mixStep));
                        Picture output = noise;
                        ASSERT_EQ(instance.processMulti(from, &to, output), FF_SUCCESS);
                        const Picture expected =
                            plugin().reference(from, to, positionAt(mixStep), bars, perspective);
                        ASSERT_EQ(output, expected)
                            << width << "x" << height << "x" << bytesPerPixel << ", bars " << bars
                            << ", perspective " << perspective << ", mix step " << mixStep << ": "
                            << firstDifference(output, expected);
                    }
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Variants, BarsGeometry, ::testing::Values(kVertical, kHorizontal),
                         [](const auto& info) { return std::string(info.param.name); });

// The faces met along row 4 of vertical bars drawn from a from-image of 10s
// to a to-image of 20s, left to right: (value, columns) per run.
std::vector<std::pair<uint8_t, int>> faceRuns(float crossFade, float bars) {
    PluginLibrary library("QivXFBarsV1");
    PluginInstance instance(library, 640, 8, 3);
    instance.set(0, crossFade);
    instance.set(3, bars);
    const Picture output = instance.render(Picture(640, 8, 3, 10), Picture(640, 8, 3, 20));
    std::vector<std::pair<uint8_t, int>> runs;
    for (int x = 0; x < 640; ++x) {
        const uint8_t value = *output.pixel(x, 4);
        if (runs.empty() || runs.back().first != value) runs.emplace_back(value, 0);
        ++runs.back().second;
    }
    return runs;
}

// 21 bars over 640 columns at position 0.5: each bar takes trunc(bw) + 1 =
// 31 columns, a to-image face and then a from-image face, so 20 whole bars
// fit and the last one is cut off after 20 columns.
TEST(BarsFaces, TwentyOneBarsOver640ColumnsAtTheMiddle) {
    const auto runs = faceRuns(0.5f, 1.0f);
    std::vector<int> barWidths;
    for (size_t k = 0; k < runs.size(); ++k) {
        ASSERT_EQ(runs[k].first, k % 2 == 0 ? 20 : 10) << "run " << k;
        if (k % 2 == 0) barWidths.push_back(0);
        barWidths.back() += runs[k].second;
    }
    std::vector<int> expected(20, 31);
    expected.push_back(20);
    EXPECT_EQ(barWidths, expected);
}

// Each texture step on a to-image face is almost bw / 2, so even at the first
// mix step that face covers two or three columns of every bar; at the last
// step every whole bar keeps a from-image face.
TEST(BarsFaces, BothFacesShowAtTheEndsOfTheFader) {
    const auto early = faceRuns(crossFadeAt(1), 0.25f);
    ASSERT_EQ(early.size() % 2, 0u);
    for (size_t k = 0; k < early.size(); k += 2) {
        EXPECT_EQ(early[k].first, 20);
        EXPECT_TRUE(early[k].second == 2 || early[k].second == 3) << "bar " << k / 2 << ": " << early[k].second;
    }
    const auto late = faceRuns(crossFadeAt(254), 0.25f);
    ASSERT_GE(late.size(), 10u);
    for (size_t k = 0; k + 1 < late.size(); k += 2) {
        EXPECT_EQ(late[k].first, 20);
        EXPECT_EQ(late[k + 1].first, 10);
    }
}

// A clipped span whose start lies just under 1 starts its texture at or below
// -1 on its first pixel. With 10 along positions, Perspective 0.5 (k = 0.26)
// and Cross Fade 0.63 (q = 0.37), line 0 spans from s0 = 0.962 to 9.038: it is
// clipped, g = 10 / 9.076 and the first texture position is -1.06, the next
// one 0.04. Line 0 shows source line 1.
class NegativeAlong : public ::testing::TestWithParam<int> {
protected:
    int bytesPerPixel() const { return GetParam(); }
    Picture render(const char* name, int width, int height, const Picture& to) const {
        PluginLibrary library(name);
        PluginInstance instance(library, width, height, bytesPerPixel());
        instance.set(0, 0.63f);
        instance.set(4, 0.5f);
        return instance.render(randomPicture(width, height, bytesPerPixel(), 11), to);
    }
    bool samePixel(const uint8_t* a, const uint8_t* b) const { return std::equal(a, a + bytesPerPixel(), b); }
};

// Vertical bars read the bottom row of the source column instead.
TEST_P(NegativeAlong, VerticalBarsReadTheLastRowOfTheColumn) {
    const Picture to = randomPicture(4, 10, bytesPerPixel(), 12);
    const Picture output = render("QivXFBarsV1", 4, 10, to);
    EXPECT_TRUE(samePixel(output.pixel(0, 0), to.pixel(1, 9)));
    EXPECT_TRUE(samePixel(output.pixel(0, 1), to.pixel(1, 0)));
}

// Horizontal bars read the pixel before source row 1: the last one of row 0.
TEST_P(NegativeAlong, HorizontalBarsReadTheEndOfThePreviousRow) {
    const Picture to = randomPicture(10, 4, bytesPerPixel(), 13);
    const Picture output = render("QivXFBarsH1", 10, 4, to);
    EXPECT_TRUE(samePixel(output.pixel(0, 0), to.pixel(9, 0)));
    EXPECT_TRUE(samePixel(output.pixel(1, 0), to.pixel(0, 1)));
}

// A frame one row high has only row 0 to show: the pixel before it would lie
// before the image, so the first pixel of the image is read instead.
TEST_P(NegativeAlong, HorizontalBarsNeverReadBeforeTheImage) {
    const Picture to = randomPicture(10, 1, bytesPerPixel(), 14);
    const Picture output = render("QivXFBarsH1", 10, 1, to);
    EXPECT_TRUE(samePixel(output.pixel(0, 0), to.pixel(0, 0)));
    EXPECT_TRUE(samePixel(output.pixel(1, 0), to.pixel(0, 0)));
}

INSTANTIATE_TEST_SUITE_P(BitDepths, NegativeAlong, ::testing::Values(3, 4));

}  // namespace
