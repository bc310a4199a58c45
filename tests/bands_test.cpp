// QivXFLinesH1, QivXFLinesV1, QivXFScrollH1 and QivXFScrollV1: the frame cut
// into bands of rows or columns, a boundary travelling along every line, even
// and odd bands moving in opposite directions, revealed in place or pushed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "tests/blend_reference.h"
#include "tests/host.h"
#include "tests/plugin_test.h"

namespace {

struct Variant {
    const char* name;
    bool columns;  // bands of columns, boundaries travelling along y
    bool push;
};

const Variant kVariants[] = {
    {"QivXFLinesH1", false, false},
    {"QivXFLinesV1", true, false},
    {"QivXFScrollH1", false, true},
    {"QivXFScrollV1", true, true},
};

std::string variantName(const Variant& variant) { return variant.name; }

int lineCountOf(const Variant& variant, const Picture& picture) {
    return variant.columns ? picture.width : picture.height;
}
int lineLengthOf(const Variant& variant, const Picture& picture) {
    return variant.columns ? picture.height : picture.width;
}

// Pixel at position `along` of line `line`: a line is a row (H) or a column (V).
const uint8_t* linePixel(const Variant& variant, const Picture& picture, int line, int along) {
    return variant.columns ? picture.pixel(line, along) : picture.pixel(along, line);
}

// Straight from the rules, pixel by pixel: n = trunc(p * 20 + 1) in single
// precision, bands of trunc(C / n) + 1 lines from line 0, even bands leading
// with the to-image up to the split trunc(position * A), odd bands with the
// from-image up to trunc((1 - position) * A), both splits at most A - 1.
Picture expectedBands(const Variant& variant, const Picture& from, const Picture& to, double position,
                      float bandParameter) {
    Picture expected(from.width, from.height, from.bytesPerPixel);
    const int lineLength = lineLengthOf(variant, from);
    const int lineCount = lineCountOf(variant, from);
    const float scaledCount = bandParameter * 20.0f;
    const float roundedCount = scaledCount + 1.0f;
    const int bands = static_cast<int>(roundedCount);
    const int bandRun = static_cast<int>(double(lineCount) / bands) + 1;
    const int evenSplit = std::min(static_cast<int>(position * lineLength), lineLength - 1);
    const int oddSplit = std::min(static_cast<int>((1.0 - position) * lineLength), lineLength - 1);
    for (int line = 0; line < lineCount; ++line) {
        const bool odd = (line / bandRun) % 2 == 1;
        const int split = odd ? oddSplit : evenSplit;
        for (int along = 0; along < lineLength; ++along) {
            const bool leading = along <= split;
            const Picture& source = leading == odd ? from : to;
            int sourceAlong = along;
            if (variant.push) sourceAlong = leading ? lineLength - 1 - split + along : along - split - 1;
            uint8_t* out = const_cast<uint8_t*>(linePixel(variant, expected, line, along));
            std::memcpy(out, linePixel(variant, source, line, sourceAlong), size_t(from.bytesPerPixel));
        }
    }
    return expected;
}

// The multi-frame call into an output full of noise, so an unwritten pixel shows.
Picture drawn(const PluginInstance& instance, const Picture& from, const Picture& to) {
    Picture output = randomPicture(from.width, from.height, from.bytesPerPixel, 99);
    if (instance.processMulti(from, &to, output) != FF_SUCCESS) ADD_FAILURE() << "frame call failed";
    return output;
}

// The position the framework derives from a Cross Fade value.
double positionAt(float crossFade) { return static_cast<double>(crossFade); }

// ---------------------------------------------------------------------------
// Whole pictures against the reference.

class BandPictures : public ::testing::TestWithParam<std::tuple<Variant, int, int, int>> {
protected:
    const Variant& variant() const { return std::get<0>(GetParam()); }
    int width() const { return std::get<1>(GetParam()); }
    int height() const { return std::get<2>(GetParam()); }
    int bytesPerPixel() const { return std::get<3>(GetParam()); }
    Picture random(uint32_t seed) const { return randomPicture(width(), height(), bytesPerPixel(), seed); }

    PluginLibrary fLibrary{variant().name};
};

const float kBandParameters[] = {0.0f, 0.23f, 0.35f, 0.5f, 0.95f, 1.0f};
const int kMixSteps[] = {1, 2, 60, 127, 128, 200, 253, 254};

TEST_P(BandPictures, EveryBandValueAndMixStep) {
    PluginInstance instance(fLibrary, width(), height(), bytesPerPixel());
    const Picture from = random(1);
    const Picture to = random(2);
    for (const float bandParameter : kBandParameters) {
        instance.set(3, bandParameter);
        for (const int mixStep : kMixSteps) {
            SCOPED_TRACE("bands " + std::to_string(bandParameter) + ", mix step " + std::to_string(mixStep));
            instance.set(0, crossFadeAt(mixStep));
            const Picture output = drawn(instance, from, to);
            const Picture expected = expectedBands(variant(), from, to, positionAt(crossFadeAt(mixStep)),
                                                   bandParameter);
            ASSERT_EQ(output, expected) << firstDifference(output, expected);
        }
    }
}

// Reverse swaps the inputs' roles and runs the position backwards; the mix
// steps are chosen so that the reversed position stays between the ends.
TEST_P(BandPictures, ReverseSwapsTheImages) {
    PluginInstance instance(fLibrary, width(), height(), bytesPerPixel());
    const Picture first = random(3);
    const Picture second = random(4);
    instance.set(2, 1.0f);
    instance.set(3, 0.5f);
    for (const int mixStep : {2, 100, 253}) {
        SCOPED_TRACE("mix step " + std::to_string(mixStep));
        instance.set(0, crossFadeAt(mixStep));
        const Picture output = drawn(instance, first, second);
        const Picture expected =
            expectedBands(variant(), second, first, 1.0 - positionAt(crossFadeAt(mixStep)), 0.5f);
        ASSERT_EQ(output, expected) << firstDifference(output, expected);
    }
}

// The output handed over as one of the inputs: pushed pixels are read from
// other places than they are written to, so drawing straight into the output
// would read pixels already overwritten.
TEST_P(BandPictures, OutputMayBeEitherInput) {
    PluginInstance instance(fLibrary, width(), height(), bytesPerPixel());
    const Picture from = random(5);
    const Picture to = random(6);
    instance.set(0, crossFadeAt(90));
    instance.set(3, 0.3f);
    const Picture expected = expectedBands(variant(), from, to, positionAt(crossFadeAt(90)), 0.3f);
    expectOutputMayBeEitherInput(instance, from, to, expected);
}

// With one input the frame is both images; push still moves its pixels.
TEST_P(BandPictures, OneInputThroughBothFrontEnds) {
    PluginInstance instance(fLibrary, width(), height(), bytesPerPixel());
    const Picture input = random(7);
    instance.set(0, crossFadeAt(170));
    instance.set(3, 0.15f);
    const Picture expected = expectedBands(variant(), input, input, positionAt(crossFadeAt(170)), 0.15f);
    expectFrontEndsGive(instance, input, expected);
}

// 1x1; lines shorter and fewer than the bands; odd and even sizes.
INSTANTIATE_TEST_SUITE_P(Sizes, BandPictures,
                         ::testing::Combine(::testing::ValuesIn(kVariants),
                                            ::testing::Values(1, 2, 7, 40),
                                            ::testing::Values(1, 3, 24, 33), ::testing::Values(3, 4)),
                         [](const auto& info) {
                             return variantName(std::get<0>(info.param)) + "_" +
                                    std::to_string(std::get<1>(info.param)) + "x" +
                                    std::to_string(std::get<2>(info.param)) + "_" +
                                    std::to_string(std::get<3>(info.param) * 8) + "bit";
                         });

class BandVariants : public ::testing::TestWithParam<Variant> {
protected:
    const Variant& variant() const { return GetParam(); }
    // A picture whose lines are lineLength long, lineCount of them.
    Picture sized(int lineCount, int lineLength, int bytesPerPixel, uint8_t fill) const {
        return variant().columns ? Picture(lineCount, lineLength, bytesPerPixel, fill)
                                 : Picture(lineLength, lineCount, bytesPerPixel, fill);
    }
    PluginLibrary fLibrary{variant().name};
};

TEST_P(BandVariants, FullSizeFrameMatchesTheReference) {
    for (const int bytesPerPixel : {3, 4}) {
        PluginInstance instance(fLibrary, 640, 480, bytesPerPixel);
        const Picture from = randomPicture(640, 480, bytesPerPixel, 10);
        const Picture to = randomPicture(640, 480, bytesPerPixel, 11);
        instance.set(0, crossFadeAt(77));
        const Picture output = drawn(instance, from, to);
        const Picture expected = expectedBands(variant(), from, to, positionAt(crossFadeAt(77)), 0.23f);
        EXPECT_EQ(output, expected) << firstDifference(output, expected);
    }
}

// ---------------------------------------------------------------------------
// Hand-worked layouts.

// The lengths of the bands as they appear: from-image black, to-image white,
// so position 0 of every line is white in even bands and black in odd ones.
std::vector<int> bandLengths(const Variant& variant, const Picture& output) {
    std::vector<int> lengths;
    int previous = -1;
    for (int line = 0; line < lineCountOf(variant, output); ++line) {
        const int value = linePixel(variant, output, line, 0)[0];
        if (value == previous) {
            ++lengths.back();
        } else {
            lengths.push_back(1);
        }
        previous = value;
    }
    return lengths;
}

struct LayoutCase {
    float bandParameter;
    int lineCount;
    std::vector<int> bands;
};

const LayoutCase kLayouts[] = {
    // n = 5, r = 96: bands of 97 lines and a last band of 92.
    {0.23f, 480, {97, 97, 97, 97, 92}},
    // 0.35 gives n = 8 (not 7): r = 10, bands of 11 (12 for n = 7).
    {0.35f, 80, {11, 11, 11, 11, 11, 11, 11, 3}},
    // 0.45 gives n = 10 (not 9): r = 10, bands of 11 (12 for n = 9).
    {0.45f, 100, {11, 11, 11, 11, 11, 11, 11, 11, 11, 1}},
    // 0.95 gives n = 20 (not 19): r = 1, bands of 2 (3 for n = 19).
    {0.95f, 38, std::vector<int>(19, 2)},
    // n = 21, r = 4: bands of 5, so only 20 bands.
    {1.0f, 100, std::vector<int>(20, 5)},
    // n = 1: one band over everything.
    {0.0f, 50, {50}},
    // Fewer lines than bands: r = 0, bands alternate on every line.
    {1.0f, 3, {1, 1, 1}},
    {0.5f, 1, {1}},
};

TEST_P(BandVariants, BandLayouts) {
    for (const LayoutCase& layout : kLayouts) {
        SCOPED_TRACE("bands " + std::to_string(layout.bandParameter) + ", lines " +
                     std::to_string(layout.lineCount));
        for (const int bytesPerPixel : {3, 4}) {
            const Picture from = sized(layout.lineCount, 5, bytesPerPixel, 0);
            const Picture to = sized(layout.lineCount, 5, bytesPerPixel, 255);
            PluginInstance instance(fLibrary, from.width, from.height, bytesPerPixel);
            instance.set(3, layout.bandParameter);
            instance.set(0, crossFadeAt(40));
            EXPECT_EQ(bandLengths(variant(), drawn(instance, from, to)), layout.bands);
        }
    }
}

struct SplitCase {
    float crossFade;
    int lineLength;
    int evenToImage;  // to-image positions at the start of an even line
    int oddToImage;   // to-image positions at the end of an odd line
};

const SplitCase kSplits[] = {
    // Position 0.5: even split 320, odd split 320; not mirror images.
    {0.5f, 640, 321, 319},
    // Mix step 1, position just above 1/255: splits 2 and 637.
    {1.0f / 255.0f, 640, 3, 2},
    // Mix step 254 on 640: even split trunc(639.36) = 639 covers the whole
    // line; odd split 0 leaves one from-image pixel.
    {0.999f, 640, 640, 639},
    // Lines of one pixel: both splits 0, the to-image only in even lines.
    {0.5f, 1, 1, 0},
};

// Lines 0 (even band) and 1 (odd band) with Nr Of Lines 1, each image one
// colour: the to-image covers exactly the expected positions, in place or pushed.
TEST_P(BandVariants, SplitPositions) {
    for (const SplitCase& split : kSplits) {
        SCOPED_TRACE("cross fade " + std::to_string(split.crossFade) + ", length " +
                     std::to_string(split.lineLength));
        const Picture from = sized(2, split.lineLength, 3, 0);
        const Picture to = sized(2, split.lineLength, 3, 255);
        PluginInstance instance(fLibrary, from.width, from.height, 3);
        instance.set(3, 1.0f);
        instance.set(0, split.crossFade);
        const Picture output = drawn(instance, from, to);
        for (int along = 0; along < split.lineLength; ++along) {
            const bool evenShowsTo = along < split.evenToImage;
            const bool oddShowsTo = along >= split.lineLength - split.oddToImage;
            ASSERT_EQ(linePixel(variant(), output, 0, along)[0], evenShowsTo ? 255 : 0) << "even, " << along;
            ASSERT_EQ(linePixel(variant(), output, 1, along)[0], oddShowsTo ? 255 : 0) << "odd, " << along;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Plugins, BandVariants, ::testing::ValuesIn(kVariants),
                         [](const auto& info) { return variantName(info.param); });

// Push at position 0.5 on lines of 640: both splits are 320. Output position
// 0 shows the entering image's pixel A - 1 - split = 319, position split + 1
// = 321 the leaving image's pixel 0, the last position its pixel 318.
struct PushPoint {
    int line;  // 0: even band, 1: odd band
    int outputAlong;
    bool fromToImage;
    int sourceAlong;
};

const PushPoint kPushPoints[] = {
    {0, 0, true, 319},   {0, 320, true, 639}, {0, 321, false, 0}, {0, 639, false, 318},
    {1, 0, false, 319},  {1, 320, false, 639}, {1, 321, true, 0},  {1, 639, true, 318},
};

TEST(BandPush, EnteringImageShowsItsFarEnd) {
    for (const Variant& variant : kVariants) {
        if (!variant.push) continue;
        SCOPED_TRACE(variant.name);
        PluginLibrary library(variant.name);
        for (const int bytesPerPixel : {3, 4}) {
            const int width = variant.columns ? 2 : 640;
            const int height = variant.columns ? 640 : 2;
            PluginInstance instance(library, width, height, bytesPerPixel);
            const Picture from = randomPicture(width, height, bytesPerPixel, 12);
            const Picture to = randomPicture(width, height, bytesPerPixel, 13);
            instance.set(3, 1.0f);
            instance.set(0, 0.5f);
            const Picture output = drawn(instance, from, to);
            for (const PushPoint& point : kPushPoints) {
                const Picture& source = point.fromToImage ? to : from;
                EXPECT_EQ(std::memcmp(linePixel(variant, output, point.line, point.outputAlong),
                                      linePixel(variant, source, point.line, point.sourceAlong),
                                      size_t(bytesPerPixel)),
                          0)
                    << "line " << point.line << ", position " << point.outputAlong;
            }
        }
    }
}

}  // namespace
