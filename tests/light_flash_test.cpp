// QivXFLight1: a cross-fade brightened by a gain that peaks in the middle of
// the fader.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "tests/blend_reference.h"
#include "tests/host.h"
#include "tests/plugin_test.h"

namespace {

// Straight from the rules, byte by byte: the cross-fade t, then channels 0 to
// 2 become min(255, t * g / 256) with g = 510 - |2m - 255|; byte 3 stays t.
Picture expectedLight(const Picture& from, const Picture& to, int mixStep) {
    // The gain is 257 at mix steps 1 and 254 and peaks at 509 at both 127 and 128. It never falls
    // to 256, so colours are never darkened, only brightened. For example, at step 30 the gain is
    // 510 - |60 - 255| = 315.
    const int gain = 510 - std::abs(2 * mixStep - 255);
    Picture expected = from;
    for (size_t i = 0; i < expected.bytes.size(); ++i) {
        const int faded = crossFadeBlend(from.bytes[i], to.bytes[i], mixStep);
        const bool colourChannel = int(i % size_t(from.bytesPerPixel)) < 3;
        // Integer division truncates before the clamp. A faded 100 at step 127 gives 100 * 509 /
        // 256 = 198, while a faded 255 gives 507, which is clamped to 255.
        expected.bytes[i] = uint8_t(colourChannel ? std::min(255, faded * gain / 256) : faded);
    }
    return expected;
}

// These steps cover both ends of the fader, where the gain is lowest, and the two middle steps,
// where it peaks.
const int kMixSteps[] = {1, 30, 64, 127, 128, 200, 254};

class LightFlash : public SizedPluginTest {
protected:
    LightFlash() : SizedPluginTest("QivXFLight1") {}
};

// Fixed seeds 1 and 2 give two different random inputs, so each byte checks the fade and the gain
// together.
TEST_P(LightFlash, TwoInputsFollowTheRulesAcrossTheFader) {
    PluginInstance instance(fLibrary, width(), height(), bytesPerPixel());
    const Picture from = random(1);
    const Picture to = random(2);
    for (const int mixStep : kMixSteps) {
        SCOPED_TRACE("mix step " + std::to_string(mixStep));
        instance.set(0, crossFadeAt(mixStep));
        const Picture actual = instance.render(from, to);
        const Picture expected = expectedLight(from, to, mixStep);
        EXPECT_EQ(actual, expected) << firstDifference(actual, expected);
    }
}

// With the same picture as both inputs, the expected colours are the input scaled by each step's
// gain.
TEST_P(LightFlash, OneInputIsBrightenedThroughBothFrontEnds) {
    PluginInstance instance(fLibrary, width(), height(), bytesPerPixel());
    const Picture input = random(3);
    for (const int mixStep : {1, 127, 254}) {
        SCOPED_TRACE("mix step " + std::to_string(mixStep));
        instance.set(0, crossFadeAt(mixStep));
        const Picture expected = expectedLight(input, input, mixStep);
        expectFrontEndsGive(instance, input, expected);
    }
}

// At step 100 the gain is 510 - |200 - 255| = 455.
TEST_P(LightFlash, OutputMayBeEitherInput) {
    PluginInstance instance(fLibrary, width(), height(), bytesPerPixel());
    const Picture from = random(5);
    const Picture to = random(6);
    instance.set(0, crossFadeAt(100));
    const Picture expected = expectedLight(from, to, 100);
    expectOutputMayBeEitherInput(instance, from, to, expected);
}

// Byte counts below one 16-byte block, exact blocks and blocks with a rest.
INSTANTIATE_TEST_SUITE_P(Sizes, LightFlash, frameShapes({1, 4, 17}, {1, 2, 5}));
// Over a megabyte: the frame is split among worker threads, its last chunk short.
INSTANTIATE_TEST_SUITE_P(Threaded, LightFlash, frameShapes({701}, {513}));

// Uniform 3 by 2 pictures make each case a single worked number. The cases with 255 inputs at
// steps 1, 127 and 254 show saturation, and the cases with 0 inputs show that black stays black at
// any gain.
TEST(LightFlashValues, WorkedValuesAndSaturation) {
    struct Case {
        int a;
        int b;
        int mixStep;
        int colour;
    } cases[] = {
        {100, 100, 127, 198}, {200, 40, 30, 222}, {255, 255, 127, 255}, {255, 0, 1, 254},
        {0, 0, 127, 0},       {255, 255, 1, 255}, {255, 255, 254, 255}, {0, 0, 254, 0},
    };
    PluginLibrary library("QivXFLight1");
    for (const int bytesPerPixel : {3, 4}) {
        PluginInstance instance(library, 3, 2, bytesPerPixel);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(c.a) + " to " + std::to_string(c.b) + " at mix step " +
                         std::to_string(c.mixStep));
            instance.set(0, crossFadeAt(c.mixStep));
            const Picture actual = instance.render(Picture(3, 2, bytesPerPixel, uint8_t(c.a)),
                                                   Picture(3, 2, bytesPerPixel, uint8_t(c.b)));
            const int fourth = crossFadeBlend(c.a, c.b, c.mixStep);  // byte 3 gets no gain
            for (size_t i = 0; i < actual.bytes.size(); ++i) {
                // For 3-byte pixels every byte is a colour channel, so only 4-byte pixels check a
                // fourth byte.
                const bool colourChannel = int(i % size_t(bytesPerPixel)) < 3;
                ASSERT_EQ(int(actual.bytes[i]), colourChannel ? c.colour : fourth) << "byte " << i;
            }
        }
    }
}

}  // namespace
