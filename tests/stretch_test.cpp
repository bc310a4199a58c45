// QivXFStretchH1 and QivXFStretchV1: the frame cut into parts, each showing a
// squeezed slice of one input and then of the other, whole lines copied.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/blend_reference.h"
#include "tests/host.h"
#include "tests/plugin_test.h"

namespace {

enum Axis { kRows, kColumns };
enum Input { kFrom, kTo };

const char* libraryOf(Axis axis) { return axis == kRows ? "QivXFStretchH1" : "QivXFStretchV1"; }
int lineCountOf(const Picture& picture, Axis axis) { return axis == kRows ? picture.height : picture.width; }

// Which input and which of its lines an output line shows.
struct Source {
    Input input;
    int line;
    bool operator==(const Source&) const = default;
};

// The walk as the algorithm states it, one output line after the other.
std::vector<Source> referenceWalk(int lineCount, int partCount, double position) {
    const double s = static_cast<double>(lineCount) / partCount;
    const double half = s * 0.5;
    const int limit = static_cast<int>(s);
    Input current = kTo;
    int phase = 0;
    bool firstSubBand = true;
    int counter = 0;
    double v = 1.0;
    double base = 0.0;
    double q = position;
    double step = half / (1 + q * half);
    const auto switchImage = [&] {
        current = phase == 0 || phase == 1 ? kFrom : kTo;
        phase = phase == 3 ? 0 : phase + 1;
    };
    std::vector<Source> sources;
    for (int line = 0; line < lineCount; ++line) {
        sources.push_back({current, std::min(static_cast<int>(base + v), lineCount - 1)});
        counter += 1;
        v += step;
        if (firstSubBand) {
            if (v >= s - 1) {
                switchImage();
                firstSubBand = false;
                v = 1.0;
                step = s / (1 + s * (1 - q));
            }
        } else if (counter > limit) {
            switchImage();
            firstSubBand = true;
            counter = 0;
            v = 1.0;
            q = 1 - q;
            step = half / (1 + q * half);
            base += s;
        }
    }
    return sources;
}

// Output line k is a copy of line sources[k] of its input, pixel by pixel.
Picture assemble(const Picture& from, const Picture& to, const std::vector<Source>& sources, Axis axis) {
    Picture picture(from.width, from.height, from.bytesPerPixel);
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            const Source& source = sources[size_t(axis == kRows ? y : x)];
            const Picture& input = source.input == kFrom ? from : to;
            const uint8_t* pixel = axis == kRows ? input.pixel(x, source.line) : input.pixel(source.line, y);
            std::copy(pixel, pixel + picture.bytesPerPixel, picture.pixel(x, y));
        }
    }
    return picture;
}

// Every pixel tells which input it belongs to, its line and its place on the line.
constexpr uint8_t kFromTag = 0x40;
constexpr uint8_t kToTag = 0x80;

Picture labelledPicture(int width, int height, int bytesPerPixel, uint8_t tag, Axis axis) {
    Picture picture(width, height, bytesPerPixel);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int line = axis == kRows ? y : x;
            const int along = axis == kRows ? x : y;
            uint8_t* pixel = picture.pixel(x, y);
            pixel[0] = uint8_t(tag | (line >> 8));
            pixel[1] = uint8_t(line);
            pixel[2] = uint8_t(along);
            if (bytesPerPixel == 4) pixel[3] = uint8_t(0x30 | (along >> 8));
        }
    }
    return picture;
}

// Reads the source of every output line back from its first pixel.
std::vector<Source> sourcesShown(const Picture& output, Axis axis) {
    std::vector<Source> sources;
    for (int line = 0; line < lineCountOf(output, axis); ++line) {
        const uint8_t* pixel = axis == kRows ? output.pixel(0, line) : output.pixel(line, 0);
        const Input input = (pixel[0] & 0xC0) == kToTag ? kTo : kFrom;
        sources.push_back({input, (pixel[0] & 0x3F) << 8 | pixel[1]});
    }
    return sources;
}

// Output lines first to last all show one input.
struct LineRun {
    Input input;
    int first;
    int last;
    bool operator==(const LineRun&) const = default;
};

std::vector<LineRun> runsOf(const std::vector<Source>& sources) {
    std::vector<LineRun> runs;
    for (int line = 0; line < int(sources.size()); ++line) {
        if (runs.empty() || runs.back().input != sources[size_t(line)].input) {
            runs.push_back({sources[size_t(line)].input, line, line});
        } else {
            runs.back().last = line;
        }
    }
    return runs;
}

std::string describe(const std::vector<LineRun>& runs) {
    std::string text;
    for (const LineRun& run : runs) {
        text += std::string(run.input == kTo ? "to " : "from ") + std::to_string(run.first) + "-" +
                std::to_string(run.last) + "; ";
    }
    return text;
}

// The two inputs of a frame of `lines` lines, each `along` pixels long.
struct Labelled {
    Picture from;
    Picture to;
};

Labelled labelledPair(Axis axis, int lines, int along, int bytesPerPixel) {
    const int width = axis == kRows ? along : lines;
    const int height = axis == kRows ? lines : along;
    return {labelledPicture(width, height, bytesPerPixel, kFromTag, axis),
            labelledPicture(width, height, bytesPerPixel, kToTag, axis)};
}

// Renders labelled inputs, checks that every output line is one whole line of
// an input, and returns the sources of the lines.
std::vector<Source> renderSources(Axis axis, int lines, int along, int bytesPerPixel, float crossFade,
                                  float nrOfParts) {
    PluginLibrary library(libraryOf(axis));
    const Labelled inputs = labelledPair(axis, lines, along, bytesPerPixel);
    PluginInstance instance(library, inputs.from.width, inputs.from.height, bytesPerPixel);
    instance.set(0, crossFade);
    instance.set(3, nrOfParts);
    const Picture output = instance.render(inputs.from, inputs.to);
    const std::vector<Source> sources = sourcesShown(output, axis);
    const Picture wholeLines = assemble(inputs.from, inputs.to, sources, axis);
    EXPECT_EQ(output, wholeLines) << firstDifference(output, wholeLines);
    return sources;
}

class StretchLayout : public ::testing::TestWithParam<std::tuple<Axis, int>> {
protected:
    Axis axis() const { return std::get<0>(GetParam()); }
    int bytesPerPixel() const { return std::get<1>(GetParam()); }
    // 480 lines along the axis, lines of odd length.
    std::vector<Source> render480(float crossFade, float nrOfParts = 0.0f) const {
        return renderSources(axis(), 480, 5, bytesPerPixel(), crossFade, nrOfParts);
    }
};

// Two parts of 240 lines; hand-worked line ranges.
TEST_P(StretchLayout, HalfWay) {
    const std::vector<Source> sources = render480(0.5f);
    const std::vector<LineRun> expected{{kTo, 0, 120}, {kFrom, 121, 361}, {kTo, 362, 479}};
    EXPECT_EQ(runsOf(sources), expected) << describe(runsOf(sources));
    const std::pair<int, Source> lines[] = {{0, {kTo, 1}},      {120, {kTo, 237}},   {121, {kFrom, 1}},
                                            {240, {kFrom, 237}}, {241, {kFrom, 241}}, {361, {kFrom, 477}},
                                            {362, {kTo, 241}},  {479, {kTo, 473}}};
    for (const auto& [line, source] : lines) EXPECT_EQ(sources[size_t(line)], source) << "line " << line;
}

TEST_P(StretchLayout, QuarterWay) {
    const std::vector<Source> sources = render480(0.25f);
    const std::vector<LineRun> expected{{kTo, 0, 61}, {kFrom, 62, 421}, {kTo, 422, 479}};
    EXPECT_EQ(runsOf(sources), expected) << describe(runsOf(sources));
}

TEST_P(StretchLayout, MixStep1ShowsThreeLinesOfTheToImage) {
    const float crossFade = 1.0f / 255.0f;
    ASSERT_EQ(mixStepOf(crossFade), 1);
    const std::vector<Source> sources = render480(crossFade);
    const std::vector<LineRun> expected{{kTo, 0, 2}, {kFrom, 3, 479}};
    EXPECT_EQ(runsOf(sources), expected) << describe(runsOf(sources));
    EXPECT_EQ(sources[0], (Source{kTo, 1}));
    EXPECT_EQ(sources[1], (Source{kTo, 82}));
    EXPECT_EQ(sources[2], (Source{kTo, 164}));
}

TEST_P(StretchLayout, MixStep254CramsTheFromImageIntoFourLines) {
    const float crossFade = 254.0f / 255.0f;
    ASSERT_EQ(mixStepOf(crossFade), 254);
    const std::vector<Source> sources = render480(crossFade);
    const std::vector<LineRun> expected{{kTo, 0, 239}, {kFrom, 240, 243}, {kTo, 244, 479}};
    EXPECT_EQ(runsOf(sources), expected) << describe(runsOf(sources));
    EXPECT_EQ(sources[240], (Source{kFrom, 1}));
    EXPECT_EQ(sources[241], (Source{kFrom, 241}));
    EXPECT_EQ(sources[243], (Source{kFrom, 404}));
}

// 0.45 and 0.35 are stored just below; only a single-precision product with 20
// reaches 9.0 and 7.0, giving 11 and 9 parts instead of 10 and 8.
TEST_P(StretchLayout, PartCountInSinglePrecision) {
    const struct {
        float nrOfParts;
        int partCount;
    } cases[] = {{0.45f, 11}, {0.35f, 9}, {0.0f, 2}, {1.0f, 22}};
    for (const auto& [nrOfParts, partCount] : cases) {
        SCOPED_TRACE("Nr Of Parts " + std::to_string(nrOfParts));
        const std::vector<Source> sources = render480(0.3f, nrOfParts);
        EXPECT_EQ(sources, referenceWalk(480, partCount, 0.3f));
        EXPECT_NE(sources, referenceWalk(480, partCount - 1, 0.3f));
    }
}

// 22 parts of about 21.8 lines, each 22 lines long in the output: even parts
// open with the to-image and close with the from-image, odd parts the other
// way round, and the last part is cut by the frame edge.
TEST_P(StretchLayout, TwentyTwoPartsOf22Lines) {
    const std::vector<Source> sources = render480(0.5f, 1.0f);
    for (int part = 0; part * 22 < 480; ++part) {
        const Input opening = part % 2 == 0 ? kTo : kFrom;
        const Input closing = part % 2 == 0 ? kFrom : kTo;
        EXPECT_EQ(sources[size_t(part * 22)].input, opening) << "part " << part;
        if (part * 22 + 21 < 480) {
            EXPECT_EQ(sources[size_t(part * 22 + 21)].input, closing) << "part " << part;
        }
    }
}

// Part size 20 / 22 below 2: every sub-band is one line, the lines go to,
// from | from, to | ..., and part k shows line trunc(k * 20 / 22 + 1) of both.
TEST_P(StretchLayout, PartsSmallerThanTwoLines) {
    const int partLines[] = {1, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    for (const int mixStep : {1, 127, 254}) {
        SCOPED_TRACE("mix step " + std::to_string(mixStep));
        const std::vector<Source> sources =
            renderSources(axis(), 20, 3, bytesPerPixel(), crossFadeAt(mixStep), 1.0f);
        for (int part = 0; part < 10; ++part) {
            const Input first = part % 2 == 0 ? kTo : kFrom;
            const Input second = part % 2 == 0 ? kFrom : kTo;
            EXPECT_EQ(sources[size_t(2 * part)], (Source{first, partLines[part]})) << "part " << part;
            EXPECT_EQ(sources[size_t(2 * part + 1)], (Source{second, partLines[part]})) << "part " << part;
        }
    }
}

// A frame of a single line: the walk's first source line, 1, lies past the
// frame and the only line there is shown instead, the to-image's.
TEST_P(StretchLayout, SingleLineShowsTheToImage) {
    for (const int mixStep : {1, 127, 254}) {
        for (const float nrOfParts : {0.0f, 1.0f}) {
            const std::vector<Source> sources =
                renderSources(axis(), 1, 7, bytesPerPixel(), crossFadeAt(mixStep), nrOfParts);
            EXPECT_EQ(sources, (std::vector<Source>{{kTo, 0}})) << "mix step " << mixStep;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(AxesAndDepths, StretchLayout,
                         ::testing::Combine(::testing::Values(kRows, kColumns), ::testing::Values(3, 4)));

// Random pictures of many sizes against the reference walk: tiny frames with
// fewer lines than parts, odd and even sizes, every part count range.
class StretchPictures : public ::testing::TestWithParam<std::tuple<Axis, int, int, int>> {
protected:
    Axis axis() const { return std::get<0>(GetParam()); }
    int width() const { return std::get<1>(GetParam()); }
    int height() const { return std::get<2>(GetParam()); }
    int bytesPerPixel() const { return std::get<3>(GetParam()); }
    Picture random(uint32_t seed) const { return randomPicture(width(), height(), bytesPerPixel(), seed); }
    int lineCount() const { return axis() == kRows ? height() : width(); }
    Picture expected(const Picture& from, const Picture& to, int partCount, double position) const {
        return assemble(from, to, referenceWalk(lineCount(), partCount, position), axis());
    }

    PluginLibrary fLibrary{libraryOf(axis())};
};

TEST_P(StretchPictures, MatchTheReferenceWalk) {
    PluginInstance instance(fLibrary, width(), height(), bytesPerPixel());
    const Picture from = random(1);
    const Picture to = random(2);
    const struct {
        float nrOfParts;
        int partCount;
    } partCases[] = {{0.0f, 2}, {0.23f, 6}, {0.5f, 12}, {1.0f, 22}};
    for (const auto& [nrOfParts, partCount] : partCases) {
        instance.set(3, nrOfParts);
        for (const int mixStep : {1, 60, 127, 200, 254}) {
            SCOPED_TRACE("Nr Of Parts " + std::to_string(nrOfParts) + ", mix step " + std::to_string(mixStep));
            const float crossFade = crossFadeAt(mixStep);
            instance.set(0, crossFade);
            const Picture output = instance.render(from, to);
            const Picture wanted = expected(from, to, partCount, crossFade);
            EXPECT_EQ(output, wanted) << firstDifference(output, wanted);
        }
    }
}

// Reverse plays the transition from the other side with the roles exchanged.
TEST_P(StretchPictures, ReverseExchangesTheInputs) {
    PluginInstance instance(fLibrary, width(), height(), bytesPerPixel());
    const Picture input0 = random(3);
    const Picture input1 = random(4);
    const float crossFade = crossFadeAt(90);
    instance.set(0, crossFade);
    instance.set(2, 1.0f);
    const Picture output = instance.render(input0, input1);
    const Picture wanted = expected(input1, input0, 2, 1.0 - double(crossFade));
    EXPECT_EQ(output, wanted) << firstDifference(output, wanted);
}

// Lines are read while others are written, so an output that is also an
// input must not feed back into the picture.
TEST_P(StretchPictures, OutputMayBeEitherInput) {
    PluginInstance instance(fLibrary, width(), height(), bytesPerPixel());
    const Picture from = random(5);
    const Picture to = random(6);
    const float crossFade = crossFadeAt(150);
    instance.set(0, crossFade);
    instance.set(3, 0.1f);
    const Picture wanted = expected(from, to, 4, crossFade);
    expectOutputMayBeEitherInput(instance, from, to, wanted);
}

// The frame calls hand over one input, which plays both roles.
TEST_P(StretchPictures, OneInputThroughBothFrontEnds) {
    PluginInstance instance(fLibrary, width(), height(), bytesPerPixel());
    const Picture input = random(7);
    const float crossFade = crossFadeAt(40);
    instance.set(0, crossFade);
    const Picture wanted = expected(input, input, 2, crossFade);
    expectFrontEndsGive(instance, input, wanted);
}

INSTANTIATE_TEST_SUITE_P(Sizes, StretchPictures,
                         ::testing::Combine(::testing::Values(kRows, kColumns), ::testing::Values(1, 2, 7, 32),
                                            ::testing::Values(1, 3, 20, 45), ::testing::Values(3, 4)));

}  // namespace
