// QivXFBlack1: from the first input through black to the second.
#include <gtest/gtest.h>

#include "tests/host.h"
#include "tests/plugin_test.h"

namespace {

// Channels 0 to 2 of `source` scaled by factor / 256; byte 3 is 0.
Picture darkened(const Picture& source, unsigned factor) {
    Picture expected = source;
    for (size_t i = 0; i < expected.bytes.size(); ++i) {
        const bool fourthByte = source.bytesPerPixel == 4 && i % 4 == 3;
        // Each byte is scaled on its own, so a 3-byte picture scales all three channels; for
        // example 255 * 127 = 32385, shifted by 8, gives 126.
        expected.bytes[i] = fourthByte ? 0 : uint8_t((source.bytes[i] * factor) >> 8);
    }
    return expected;
}

// One worked Cross Fade: the input it comes from and the factor out of 256 applied to it.
struct WorkedValue {
    float crossFade;
    unsigned factor;
    bool fromSecondInput;
};

class Black : public SizedPluginTest {
protected:
    Black() : SizedPluginTest("QivXFBlack1") {}
};

TEST_P(Black, WorkedValuesThroughTheMultiFrameCall) {
    // The first half darkens the first input down to 0 at 0.5; the second half brings up the
    // second input from there.
    const WorkedValue values[] = {
        {1.0f / 255, 252, false}, {0.25f, 127, false}, {0.5f, 0, false},
        {0.75f, 127, true},       {254.0f / 255, 253, true},
    };
    PluginInstance instance(fLibrary, width(), height(), bytesPerPixel());
    const Picture from = randomPicture(width(), height(), bytesPerPixel(), 1);
    const Picture to = randomPicture(width(), height(), bytesPerPixel(), 2);
    for (const WorkedValue& value : values) {
        SCOPED_TRACE(value.crossFade);
        instance.set(0, value.crossFade);
        const Picture actual = instance.render(from, to);
        const Picture expected = darkened(value.fromSecondInput ? to : from, value.factor);
        EXPECT_EQ(actual, expected) << firstDifference(actual, expected);
    }
}

TEST_P(Black, OneInputFadesToBlackAndBackThroughBothFrontEnds) {
    PluginInstance instance(fLibrary, width(), height(), bytesPerPixel());
    const Picture input = randomPicture(width(), height(), bytesPerPixel(), 3);
    // With one input it serves as both images, so the expected picture darkens that input in both
    // halves.
    for (const WorkedValue& value : {WorkedValue{0.25f, 127, false}, WorkedValue{0.5f, 0, false},
                                     WorkedValue{0.75f, 127, true}}) {
        SCOPED_TRACE(value.crossFade);
        instance.set(0, value.crossFade);
        Picture inPlace = input;
        ASSERT_EQ(instance.processFrame(inPlace), FF_SUCCESS);
        EXPECT_EQ(inPlace, darkened(input, value.factor));
        // Noise, not zeros, so a pixel the copy call leaves unwritten cannot pass.
        Picture copy = randomPicture(width(), height(), bytesPerPixel(), 4);
        ASSERT_EQ(instance.processFrameCopy(input, copy), FF_SUCCESS);
        EXPECT_EQ(copy, darkened(input, value.factor));
    }
}

TEST_P(Black, OutputMayBeOneOfTheInputs) {
    PluginInstance instance(fLibrary, width(), height(), bytesPerPixel());
    const Picture to = randomPicture(width(), height(), bytesPerPixel(), 6);
    Picture shared = randomPicture(width(), height(), bytesPerPixel(), 5);
    // The first input is kept aside before the call, because the shared buffer is both read and
    // overwritten by it.
    const Picture from = shared;
    instance.set(0, 0.25f);
    ASSERT_EQ(instance.processMulti(shared, &to, shared), FF_SUCCESS);
    EXPECT_EQ(shared, darkened(from, 127));
}

INSTANTIATE_TEST_SUITE_P(Sizes, Black, frameShapes({1, 17, 64}, {1, 9}));

TEST(BlackValues, WhiteAtAQuarterBecomes126AndClampingHolds) {
    PluginLibrary library("QivXFBlack1");
    PluginInstance instance(library, 3, 2, 4);
    const Picture white(3, 2, 4, 255);
    const Picture grey(3, 2, 4, 100);
    instance.set(0, 0.25f);
    Picture expected(3, 2, 4, 126);
    // Byte 3 of each of the six pixels, at indices 3, 7, ..., 23, comes out 0.
    for (int i = 3; i < 24; i += 4) expected.bytes[size_t(i)] = 0;
    EXPECT_EQ(instance.render(white, grey), expected);
    instance.set(0, 1.7f);
    EXPECT_EQ(instance.render(white, grey), grey) << "1.7 acts as 1: the second input, byte 3 included";
    // Below 0 the first input comes back unchanged, byte 3 included, rather than being darkened.
    instance.set(0, -3.0f);
    EXPECT_EQ(instance.render(white, grey), white);
}

}  // namespace
