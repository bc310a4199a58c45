// QivXFInvFlash1: a cross-fade that flashes to the pale negative of both
// inputs through the middle of the fader.
#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/blend_reference.h"
#include "tests/host.h"
#include "tests/plugin_test.h"

namespace {

// 255 - ceil(v / 2).
int paleNegative(int value) { return 255 - (value + 1) / 2; }

bool negativeZone(int mixStep) { return std::abs(mixStep - 128) < 80; }

// Straight from the rules, byte by byte: in the negative zone channels 0 to 2
// are blended after inverting, byte 3 of a 4-byte pixel always as it is.
Picture expectedFlash(const Picture& from, const Picture& to, int mixStep) {
    Picture expected = from;
    for (size_t i = 0; i < expected.bytes.size(); ++i) {
        int a = from.bytes[i];
        int b = to.bytes[i];
        const bool colourChannel = int(i % size_t(from.bytesPerPixel)) < 3;
        if (negativeZone(mixStep) && colourChannel) {
            a = paleNegative(a);
            b = paleNegative(b);
        }
        expected.bytes[i] = uint8_t(crossFadeBlend(a, b, mixStep));
    }
    return expected;
}

struct FaderCase {
    float crossFade;
    int mixStep;
};

// The zone borders and both zones, and the two values that show how Cross
// Fade maps onto the borders.
const FaderCase kFaderCases[] = {
    {crossFadeAt(1), 1},     {crossFadeAt(30), 30},   {0.19f, 48},
    {crossFadeAt(48), 48},   {crossFadeAt(49), 49},   {0.2f, 51},
    {0.5f, 127},             {crossFadeAt(128), 128}, {crossFadeAt(207), 207},
    {crossFadeAt(208), 208}, {crossFadeAt(230), 230}, {crossFadeAt(254), 254},
};

class InverseFlash : public SizedPluginTest {
protected:
    InverseFlash() : SizedPluginTest("QivXFInvFlash1") {}
};

TEST_P(InverseFlash, TwoInputsFollowTheRulesAcrossTheFader) {
    PluginInstance instance(fLibrary, width(), height(), bytesPerPixel());
    const Picture from = random(1);
    const Picture to = random(2);
    for (const FaderCase& c : kFaderCases) {
        SCOPED_TRACE("mix step " + std::to_string(c.mixStep));
        ASSERT_EQ(mixStepOf(c.crossFade), c.mixStep);
        instance.set(0, c.crossFade);
        const Picture actual = instance.render(from, to);
        const Picture expected = expectedFlash(from, to, c.mixStep);
        EXPECT_EQ(actual, expected) << firstDifference(actual, expected);
    }
}

TEST_P(InverseFlash, OneInputIsUnchangedOrItsPaleNegativeThroughBothFrontEnds) {
    PluginInstance instance(fLibrary, width(), height(), bytesPerPixel());
    const Picture input = random(3);
    for (const int mixStep : {48, 49, 207, 208}) {
        SCOPED_TRACE("mix step " + std::to_string(mixStep));
        instance.set(0, crossFadeAt(mixStep));
        const Picture expected = negativeZone(mixStep) ? expectedFlash(input, input, mixStep) : input;
        expectFrontEndsGive(instance, input, expected);
    }
}

TEST_P(InverseFlash, OutputMayBeEitherInput) {
    PluginInstance instance(fLibrary, width(), height(), bytesPerPixel());
    const Picture from = random(5);
    const Picture to = random(6);
    for (const int mixStep : {30, 128}) {
        SCOPED_TRACE("mix step " + std::to_string(mixStep));
        instance.set(0, crossFadeAt(mixStep));
        const Picture expected = expectedFlash(from, to, mixStep);
        expectOutputMayBeEitherInput(instance, from, to, expected);
    }
}

// Byte counts below one 16-byte block, exact blocks and blocks with a rest.
INSTANTIATE_TEST_SUITE_P(Sizes, InverseFlash, frameShapes({1, 4, 17}, {1, 2, 5}));
// Over a megabyte: the frame is split among worker threads, its last chunk short.
INSTANTIATE_TEST_SUITE_P(Threaded, InverseFlash, frameShapes({701}, {513}));

// A picture whose every pixel holds `value` in all of its bytes.
Picture uniform(int bytesPerPixel, int value) { return Picture(3, 2, bytesPerPixel, uint8_t(value)); }

// Channels 0 to 2 of every pixel equal `colour`, byte 3 equals `fourth`.
void expectPixels(const Picture& picture, int colour, int fourth) {
    for (size_t i = 0; i < picture.bytes.size(); ++i) {
        const bool colourChannel = int(i % size_t(picture.bytesPerPixel)) < 3;
        ASSERT_EQ(int(picture.bytes[i]), colourChannel ? colour : fourth) << "byte " << i;
    }
}

TEST(InverseFlashValues, WorkedValuesForTwoHundredToForty) {
    struct Case {
        int mixStep;
        int colour;
    } cases[] = {{30, 181}, {128, 195}, {230, 56}};
    PluginLibrary library("QivXFInvFlash1");
    for (const int bytesPerPixel : {3, 4}) {
        PluginInstance instance(library, 3, 2, bytesPerPixel);
        for (const Case& c : cases) {
            SCOPED_TRACE("mix step " + std::to_string(c.mixStep));
            instance.set(0, crossFadeAt(c.mixStep));
            const Picture actual = instance.render(uniform(bytesPerPixel, 200), uniform(bytesPerPixel, 40));
            expectPixels(actual, c.colour, crossFadeBlend(200, 40, c.mixStep));
        }
    }
}

TEST(InverseFlashValues, BlackTurns255AndWhite127OnlyInsideTheNegativeZone) {
    struct Case {
        int mixStep;
        int black;
        int white;
    } cases[] = {{48, 0, 255}, {49, 255, 127}, {128, 255, 127}, {207, 255, 127}, {208, 0, 255}};
    PluginLibrary library("QivXFInvFlash1");
    for (const int bytesPerPixel : {3, 4}) {
        PluginInstance instance(library, 3, 2, bytesPerPixel);
        const Picture black = uniform(bytesPerPixel, 0);
        const Picture white = uniform(bytesPerPixel, 255);
        for (const Case& c : cases) {
            SCOPED_TRACE("mix step " + std::to_string(c.mixStep));
            instance.set(0, crossFadeAt(c.mixStep));
            expectPixels(instance.render(black, black), c.black, 0);
            expectPixels(instance.render(white, white), c.white, 255);
        }
    }
}

}  // namespace
