// QivXFBackTime1: the from-image with the rows of every row pair blended into
// each other by the fader, written straight into the output image.
#include <gtest/gtest.h>

#include <cstring>

#include "tests/blend_reference.h"
#include "tests/host.h"
#include "tests/plugin_test.h"

namespace {

// Straight from the rules: both rows of pair h become the blend of rows 2h
// and 2h + 1 of the from-image, every byte included; an odd last row keeps
// what the output held before.
Picture expectedRows(const Picture& from, const Picture& outputBefore, int mixStep) {
    Picture expected = outputBefore;
    for (int pair = 0; pair < from.height / 2; ++pair) {
        const uint8_t* upper = from.pixel(0, 2 * pair);
        const uint8_t* lower = from.pixel(0, 2 * pair + 1);
        for (size_t k = 0; k < size_t(from.width) * size_t(from.bytesPerPixel); ++k) {
            const uint8_t value = uint8_t(crossFadeBlend(upper[k], lower[k], mixStep));
            expected.pixel(0, 2 * pair)[k] = value;
            expected.pixel(0, 2 * pair + 1)[k] = value;
        }
    }
    return expected;
}

const int kMixSteps[] = {1, 64, 127, 200, 254};

class BackTime : public SizedPluginTest {
protected:
    BackTime() : SizedPluginTest("QivXFBackTime1") {}
};

TEST_P(BackTime, RowPairsOfTheFromImageAreBlended) {
    PluginInstance instance(fLibrary, width(), height(), bytesPerPixel());
    const Picture from = random(1);
    const Picture to = random(2);
    const Picture outputBefore = random(3);
    for (const int mixStep : kMixSteps) {
        SCOPED_TRACE("mix step " + std::to_string(mixStep));
        instance.set(0, crossFadeAt(mixStep));
        Picture output = outputBefore;
        ASSERT_EQ(instance.processMulti(from, &to, output), FF_SUCCESS);
        const Picture expected = expectedRows(from, outputBefore, mixStep);
        EXPECT_EQ(output, expected) << firstDifference(output, expected);
    }
}

TEST_P(BackTime, OneInputThroughBothFrontEnds) {
    PluginInstance instance(fLibrary, width(), height(), bytesPerPixel());
    const Picture input = random(4);
    instance.set(0, crossFadeAt(90));
    // processFrame fills the output image from the frame itself, so an odd
    // last row shows the input's; processFrameCopy from the host's output.
    Picture inPlace = input;
    ASSERT_EQ(instance.processFrame(inPlace), FF_SUCCESS);
    const Picture expectedInPlace = expectedRows(input, input, 90);
    EXPECT_EQ(inPlace, expectedInPlace) << firstDifference(inPlace, expectedInPlace);
    const Picture hostOutput = random(5);
    Picture copy = hostOutput;
    ASSERT_EQ(instance.processFrameCopy(input, copy), FF_SUCCESS);
    const Picture expectedCopy = expectedRows(input, hostOutput, 90);
    EXPECT_EQ(copy, expectedCopy) << firstDifference(copy, expectedCopy);
}

TEST_P(BackTime, OutputMayBeEitherInput) {
    PluginInstance instance(fLibrary, width(), height(), bytesPerPixel());
    const Picture from = random(6);
    const Picture to = random(7);
    instance.set(0, crossFadeAt(150));
    Picture sharedFrom = from;
    ASSERT_EQ(instance.processMulti(sharedFrom, &to, sharedFrom), FF_SUCCESS);
    const Picture expectedFrom = expectedRows(from, from, 150);
    EXPECT_EQ(sharedFrom, expectedFrom) << firstDifference(sharedFrom, expectedFrom);
    Picture sharedTo = to;
    ASSERT_EQ(instance.processMulti(from, &sharedTo, sharedTo), FF_SUCCESS);
    const Picture expectedTo = expectedRows(from, to, 150);
    EXPECT_EQ(sharedTo, expectedTo) << firstDifference(sharedTo, expectedTo);
}

// Heights 1 (no pair), odd and even; 15 pairs stay on the calling thread, 16
// and more are shared among worker threads. Row lengths below one 16-byte
// block, exact blocks and blocks with a rest.
INSTANTIATE_TEST_SUITE_P(Sizes, BackTime, frameShapes({1, 4, 17}, {1, 2, 3, 30, 33}));

TEST(BackTimeValues, BlackAndWhiteRowsMeetAt126Or128AtTheMiddle) {
    PluginLibrary library("QivXFBackTime1");
    for (const int bytesPerPixel : {3, 4}) {
        PluginInstance instance(library, 5, 4, bytesPerPixel);
        Picture blackOverWhite(5, 4, bytesPerPixel, 0);
        Picture whiteOverBlack(5, 4, bytesPerPixel, 255);
        for (const int row : {1, 3}) {
            std::memset(blackOverWhite.pixel(0, row), 255, size_t(5 * bytesPerPixel));
            std::memset(whiteOverBlack.pixel(0, row), 0, size_t(5 * bytesPerPixel));
        }
        ASSERT_EQ(mixStepOf(0.5f), 127);
        instance.set(0, 0.5f);
        EXPECT_EQ(instance.render(blackOverWhite, whiteOverBlack), Picture(5, 4, bytesPerPixel, 126));
        EXPECT_EQ(instance.render(whiteOverBlack, blackOverWhite), Picture(5, 4, bytesPerPixel, 128));
    }
}

TEST(BackTimeValues, GrabTimeDoesNotChangeThePicture) {
    PluginLibrary library("QivXFBackTime1");
    PluginInstance instance(library, 6, 5, 4);
    const Picture from = randomPicture(6, 5, 4, 8);
    const Picture to = randomPicture(6, 5, 4, 9);
    instance.set(0, crossFadeAt(70));
    const Picture expected = expectedRows(from, Picture(6, 5, 4), 70);
    for (const float grabTime : {0.0f, 0.25f, 0.6f, 1.0f}) {
        instance.set(1, grabTime);
        for (int call = 0; call < 5; ++call) {
            EXPECT_EQ(instance.render(from, to), expected) << "Grab Time " << grabTime << ", call " << call;
        }
    }
}

// Heights the row loop splits unevenly among threads, odd ones included. CTest
// also runs this with QIVXF_THREADS=1 and 3: every split gives the same rows.
TEST(BackTimeValues, RowSplitGivesTheModelsPicture) {
    PluginLibrary library("QivXFBackTime1");
    for (const int height : {32, 33, 71}) {
        SCOPED_TRACE("height " + std::to_string(height));
        PluginInstance instance(library, 13, height, 4);
        const Picture from = randomPicture(13, height, 4, 10);
        const Picture to = randomPicture(13, height, 4, 11);
        instance.set(0, crossFadeAt(111));
        const Picture picture = instance.render(from, to);
        const Picture expected = expectedRows(from, Picture(13, height, 4), 111);
        EXPECT_EQ(picture, expected) << firstDifference(picture, expected);
    }
}

}  // namespace
