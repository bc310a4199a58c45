// What the plug-in suites share: a fixture for one library at several frame
// sizes (each at 3 and 4 bytes a pixel) and checks every kernel must pass.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <tuple>
#include <vector>

#include "tests/host.h"

using FrameShape = std::tuple<int, int, int>;  // width, height, bytes per pixel

class SizedPluginTest : public ::testing::TestWithParam<FrameShape> {
protected:
    explicit SizedPluginTest(const char* pluginName) : fLibrary(pluginName) {}

    int width() const { return std::get<0>(GetParam()); }
    int height() const { return std::get<1>(GetParam()); }
    int bytesPerPixel() const { return std::get<2>(GetParam()); }
    Picture random(uint32_t seed) const { return randomPicture(width(), height(), bytesPerPixel(), seed); }

    PluginLibrary fLibrary;
};

// Every width with every height, at both pixel sizes.
inline auto frameShapes(std::initializer_list<int> widths, std::initializer_list<int> heights) {
    return ::testing::Combine(::testing::ValuesIn(std::vector<int>(widths)),
                              ::testing::ValuesIn(std::vector<int>(heights)), ::testing::Values(3, 4));
}

// The multi-frame call drawing into the buffer of its from-image, then into
// that of its to-image, must give the picture it gives into a buffer of its own.
inline void expectOutputMayBeEitherInput(const PluginInstance& instance, const Picture& from, const Picture& to,
                                         const Picture& expected) {
    Picture sharedFrom = from;
    ASSERT_EQ(instance.processMulti(sharedFrom, &to, sharedFrom), FF_SUCCESS);
    EXPECT_EQ(sharedFrom, expected) << "output in the from-image: " << firstDifference(sharedFrom, expected);
    Picture sharedTo = to;
    ASSERT_EQ(instance.processMulti(from, &sharedTo, sharedTo), FF_SUCCESS);
    EXPECT_EQ(sharedTo, expected) << "output in the to-image: " << firstDifference(sharedTo, expected);
}

// One input through both front ends, processFrame in place and
// processFrameCopy into a host frame full of other bytes, must give expected.
inline void expectFrontEndsGive(const PluginInstance& instance, const Picture& input, const Picture& expected) {
    Picture inPlace = input;
    ASSERT_EQ(instance.processFrame(inPlace), FF_SUCCESS);
    EXPECT_EQ(inPlace, expected) << "processFrame: " << firstDifference(inPlace, expected);
    Picture copy = randomPicture(input.width, input.height, input.bytesPerPixel, 0xC0FFEE);
    ASSERT_EQ(instance.processFrameCopy(input, copy), FF_SUCCESS);
    EXPECT_EQ(copy, expected) << "processFrameCopy: " << firstDifference(copy, expected);
}
