// QivXFPixels1 and QivXFPixels2: a dealt partner position per pixel, the
// sampling position travelling from it back home; the first gathers the
// to-image at home, the second scatters the cross-fade to where it travels.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "tests/blend_reference.h"
#include "tests/host.h"
#include "tests/random_reference.h"

namespace {

// The generator of each library, followed from its load (the state is 1 then,
// and the library stays loaded for the rest of the process). Only table deals
// draw from it.
ReferenceGenerator& generatorOf(const std::string& library) {
    static std::map<std::string, ReferenceGenerator> generators;
    return generators.try_emplace(library, 1).first->second;
}

struct Partner {
    int x;
    int y;
    bool operator==(const Partner&) const = default;
};

// (n - 1) * r as a 32-bit two's-complement product: the exact product taken
// modulo 2^32 into the signed range.
int wrappedProduct(int64_t count, int r) {
    int64_t product = (count - 1) * r % 4294967296;
    if (product >= 2147483648) product -= 4294967296;
    return int(product);
}

// Home positions shuffled. With an even pixel count the table is taken as
// 2n words and words k, k + 1 are exchanged with words 2i, 2i + 1, exactly as
// the shuffle is defined; with an odd count whole entries i and k / 2.
std::vector<Partner> dealTable(ReferenceGenerator& generator, int width, int height) {
    const int64_t count = int64_t(width) * height;
    std::vector<int> words;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) words.insert(words.end(), {x, y});
    }
    for (int64_t i = 0; i < count; ++i) {
        const int quotient = wrappedProduct(count, generator.draw()) / 32767;
        const int64_t k = ((2 * int64_t(quotient)) % count + count) % count;
        if (count % 2 == 0) {
            std::swap(words[size_t(2 * i)], words[size_t(k)]);
            std::swap(words[size_t(2 * i + 1)], words[size_t(k + 1)]);
        } else {
            std::swap(words[size_t(2 * i)], words[size_t(k / 2 * 2)]);
            std::swap(words[size_t(2 * i + 1)], words[size_t(k / 2 * 2 + 1)]);
        }
    }
    std::vector<Partner> table;
    for (size_t e = 0; e < size_t(count); ++e) table.push_back({words[2 * e], words[2 * e + 1]});
    return table;
}

struct Setting {
    float crossFade;
    float switchValue = 0;
    float reverse = 0;
};

// One instance with Ping Pong on (its default) and a model of what it holds:
// its table, its switch side and, when it scatters, its work buffer.
class PixelsCase {
public:
    PixelsCase(const PluginLibrary& library, int width, int height, int bytesPerPixel)
        : fInstance(library, width, height, bytesPerPixel),
          fScatters(library.name() == "QivXFPixels2"),
          fGenerator(generatorOf(library.name())),
          fTable(dealTable(fGenerator, width, height)),
          fWork(width, height, bytesPerPixel, 0) {}

    const PluginInstance& instance() const { return fInstance; }
    const std::vector<Partner>& table() const { return fTable; }

    // Sets the parameters, makes the multi-frame call and returns what the
    // call should have given.
    Picture call(const Picture& from, const Picture* to, Picture& output, const Setting& setting) {
        fInstance.set(0, setting.crossFade);
        fInstance.set(2, setting.reverse);
        fInstance.set(3, setting.switchValue);
        const Picture expected = expect(from, to != nullptr ? *to : from, setting);
        EXPECT_EQ(fInstance.processMulti(from, to, output), FF_SUCCESS);
        return expected;
    }

    Picture expect(const Picture& from, const Picture& to, const Setting& setting) {
        if ((setting.switchValue > 0.5f) != fSwitchedOn) {
            fSwitchedOn = !fSwitchedOn;
            fTable = dealTable(fGenerator, from.width, from.height);
        }
        const bool reversed = setting.reverse > 0.5f;
        const double position = reversed ? 1.0 - double(setting.crossFade) : double(setting.crossFade);
        const Picture& fromImage = reversed ? to : from;
        const Picture& toImage = reversed ? from : to;
        const int mixStep = int(position * 255.0);
        if (mixStep <= 0) return fromImage;
        if (mixStep >= 255) return toImage;
        return fScatters ? scatter(fromImage, toImage, mixStep) : gather(fromImage, toImage, mixStep);
    }

private:
    static int travel(int partner, int home, int mixStep) {
        return int((int64_t(255 - mixStep) * partner + int64_t(mixStep) * home) / 256);
    }

    static void blend(uint8_t* out, const uint8_t* a, const uint8_t* b, int bytesPerPixel, int mixStep) {
        for (int c = 0; c < bytesPerPixel; ++c) out[c] = uint8_t(crossFadeBlend(a[c], b[c], mixStep));
    }

    Picture gather(const Picture& from, const Picture& to, int mixStep) const {
        Picture result = from;
        for (int y = 0; y < from.height; ++y) {
            for (int x = 0; x < from.width; ++x) {
                const Partner& partner = fTable[size_t(y) * size_t(from.width) + size_t(x)];
                const uint8_t* b = to.pixel(travel(partner.x, x, mixStep), travel(partner.y, y, mixStep));
                blend(result.pixel(x, y), from.pixel(x, y), b, from.bytesPerPixel, mixStep);
            }
        }
        return result;
    }

    Picture scatter(const Picture& from, const Picture& to, int mixStep) {
        for (int y = 0; y < from.height; ++y) {
            for (int x = 0; x < from.width; ++x) {
                const Partner& partner = fTable[size_t(y) * size_t(from.width) + size_t(x)];
                const int tx = travel(partner.x, x, mixStep);
                const int ty = travel(partner.y, y, mixStep);
                blend(fWork.pixel(tx, ty), from.pixel(tx, ty), to.pixel(tx, ty), from.bytesPerPixel, mixStep);
            }
        }
        return fWork;
    }

    PluginInstance fInstance;
    bool fScatters;
    ReferenceGenerator& fGenerator;
    std::vector<Partner> fTable;
    Picture fWork;
    bool fSwitchedOn = false;
};

const char* const kLibraries[] = {"QivXFPixels1", "QivXFPixels2"};

// Switch changes at both ends and in between, a change within one side,
// Reverse, and the first and last in-between steps.
const Setting kSettings[] = {
    {0.3f},
    {crossFadeAt(1)},
    {0.0f, 1.0f},
    {0.6f, 1.0f},
    {crossFadeAt(254), 0.7f},
    {1.0f, 0.2f},
    {0.45f, 0.5f},
    {0.8f, 0.5f, 1.0f},
    {0.5f, 0.51f},
    {crossFadeAt(17), 0.51f},
};

class Pixels : public ::testing::TestWithParam<std::tuple<const char*, int, int, int>> {
protected:
    int width() const { return std::get<1>(GetParam()); }
    int height() const { return std::get<2>(GetParam()); }
    int bytesPerPixel() const { return std::get<3>(GetParam()); }
    Picture random(uint32_t seed) const { return randomPicture(width(), height(), bytesPerPixel(), seed); }

    PluginLibrary fLibrary{std::get<0>(GetParam())};
};

TEST_P(Pixels, EveryFrameFollowsTheTable) {
    PixelsCase pixels(fLibrary, width(), height(), bytesPerPixel());
    const Picture from = random(1);
    const Picture to = random(2);
    for (const Setting& setting : kSettings) {
        SCOPED_TRACE("Cross Fade " + std::to_string(setting.crossFade) + ", Switch " +
                     std::to_string(setting.switchValue));
        Picture output = random(3);
        const Picture expected = pixels.call(from, &to, output, setting);
        EXPECT_EQ(output, expected) << firstDifference(output, expected);
    }
}

TEST_P(Pixels, OneInputThroughBothFrontEnds) {
    PixelsCase pixels(fLibrary, width(), height(), bytesPerPixel());
    const Picture input = random(4);
    const Setting setting{0.35f};
    pixels.instance().set(0, setting.crossFade);
    Picture inPlace = input;
    ASSERT_EQ(pixels.instance().processFrame(inPlace), FF_SUCCESS);
    const Picture expectedInPlace = pixels.expect(input, input, setting);
    EXPECT_EQ(inPlace, expectedInPlace) << firstDifference(inPlace, expectedInPlace);
    Picture copy = random(5);
    ASSERT_EQ(pixels.instance().processFrameCopy(input, copy), FF_SUCCESS);
    const Picture expectedCopy = pixels.expect(input, input, setting);
    EXPECT_EQ(copy, expectedCopy) << firstDifference(copy, expectedCopy);
}

TEST_P(Pixels, OutputMayBeEitherInput) {
    PixelsCase pixels(fLibrary, width(), height(), bytesPerPixel());
    const Picture from = random(6);
    const Picture to = random(7);
    Picture sharedFrom = from;
    const Picture expectedFrom = pixels.call(sharedFrom, &to, sharedFrom, {0.4f});
    EXPECT_EQ(sharedFrom, expectedFrom) << firstDifference(sharedFrom, expectedFrom);
    Picture sharedTo = to;
    const Picture expectedTo = pixels.call(from, &sharedTo, sharedTo, {0.7f});
    EXPECT_EQ(sharedTo, expectedTo) << firstDifference(sharedTo, expectedTo);
}

// One pixel; 2 x 2; odd pixel counts (3 x 3, 5 x 7, 33 x 17), whose partner
// positions can fall between two entries; heights on the calling thread and
// heights shared among worker threads.
INSTANTIATE_TEST_SUITE_P(Sizes, Pixels,
                         ::testing::Combine(::testing::ValuesIn(kLibraries),
                                            ::testing::Values(1, 2, 3, 5, 33),
                                            ::testing::Values(1, 2, 3, 7, 17),
                                            ::testing::Values(3, 4)));

// From 65540 pixels on, (n - 1) * r wraps in 32 bits for large draws; both
// an even (320 x 240) and an odd (321 x 241) count.
TEST(PixelsValues, WrappedProductsAtOrdinaryFrameSizes) {
    for (const char* name : kLibraries) {
        PluginLibrary library(name);
        for (const auto& [width, height] : {std::pair{320, 240}, std::pair{321, 241}}) {
            SCOPED_TRACE(std::string(name) + " " + std::to_string(width) + " x " + std::to_string(height));
            PixelsCase pixels(library, width, height, 3);
            const Picture from = randomPicture(width, height, 3, 8);
            const Picture to = randomPicture(width, height, 3, 9);
            for (const Setting& setting : {Setting{0.2f}, Setting{0.9f, 1.0f}}) {
                Picture output(width, height, 3);
                const Picture expected = pixels.call(from, &to, output, setting);
                EXPECT_EQ(output, expected) << firstDifference(output, expected);
            }
        }
    }
}

// A row wider than 2^31 / 255 pixels: the travelling position's sums no
// longer fit in 32 bits. Both variations share the travel, so one will do.
TEST(PixelsValues, TravellingPositionsOfAVeryWideRow) {
    constexpr int kWidth = 8500000;
    PluginLibrary library("QivXFPixels2");
    PixelsCase pixels(library, kWidth, 1, 3);
    const Picture from = randomPicture(kWidth, 1, 3, 17);
    const Picture to = randomPicture(kWidth, 1, 3, 18);
    Picture output(kWidth, 1, 3);
    const Picture expected = pixels.call(from, &to, output, {0.6f});
    EXPECT_EQ(output, expected) << firstDifference(output, expected);
}

// Partner coordinates are kept in 16 bits while both sides are at most 65535
// pixels, in 32 bits beyond: sides at the limit and just past it, in both
// variations, over two frames so that scattering also keeps its picture.
TEST(PixelsValues, SidesAroundTheSixteenBitLimit) {
    for (const char* name : kLibraries) {
        PluginLibrary library(name);
        for (const auto& [width, height] : {std::pair{65535, 2}, std::pair{65536, 1}, std::pair{2, 65537}}) {
            SCOPED_TRACE(std::string(name) + " " + std::to_string(width) + " x " + std::to_string(height));
            PixelsCase pixels(library, width, height, 4);
            const Picture from = randomPicture(width, height, 4, 21);
            const Picture to = randomPicture(width, height, 4, 22);
            for (const Setting& setting : {Setting{0.3f}, Setting{0.8f}}) {
                Picture output(width, height, 4);
                const Picture expected = pixels.call(from, &to, output, setting);
                EXPECT_EQ(output, expected) << firstDifference(output, expected);
            }
        }
    }
}

// In a 2 x 2 frame the partner of entry i is entry
// ((2 * ((3 * r) / 32767)) mod 4) / 2, only ever entry 0 or 1.
TEST(PixelsValues, TwoByTwoPartnersAreTheFirstTwoEntries) {
    PluginLibrary library("QivXFPixels1");
    ReferenceGenerator generator = generatorOf("QivXFPixels1");
    PixelsCase pixels(library, 2, 2, 4);
    std::vector<Partner> table{{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    for (size_t i = 0; i < 4; ++i) {
        const int partner = ((2 * ((3 * generator.draw()) / 32767)) % 4) / 2;
        ASSERT_LE(partner, 1);
        std::swap(table[i], table[size_t(partner)]);
    }
    EXPECT_EQ(pixels.table(), table);
    const Picture from(2, 2, 4, 0);
    const Picture to = randomPicture(2, 2, 4, 10);
    Picture output(2, 2, 4);
    const Picture expected = pixels.call(from, &to, output, {0.5f});
    EXPECT_EQ(output, expected) << firstDifference(output, expected);
}

// Switch to 1 and back to 0 deals twice, each time a fresh shuffle from the
// generator's state, not the table from before.
TEST(PixelsValues, SwitchRoundTripDealsTwice) {
    PluginLibrary library("QivXFPixels1");
    PixelsCase pixels(library, 12, 9, 3);
    const Picture from(12, 9, 3, 0);
    const Picture to = randomPicture(12, 9, 3, 11);
    std::vector<std::vector<Partner>> tables;
    for (const float switchValue : {0.0f, 1.0f, 0.0f, 0.3f}) {
        Picture output(12, 9, 3);
        const Picture expected = pixels.call(from, &to, output, {0.25f, switchValue});
        EXPECT_EQ(output, expected) << "Switch " << switchValue << ": " << firstDifference(output, expected);
        tables.push_back(pixels.table());
    }
    EXPECT_NE(tables[1], tables[0]);
    EXPECT_NE(tables[2], tables[0]);
    EXPECT_NE(tables[2], tables[1]);
    EXPECT_EQ(tables[3], tables[2]);
}

// A change of side at an end of the fader deals there and then: a second
// instance created afterwards draws its table after the first one's.
TEST(PixelsValues, SwitchAtTheEndsDealsAtOnce) {
    for (const char* name : kLibraries) {
        PluginLibrary library(name);
        PixelsCase first(library, 10, 7, 4);
        const Picture from = randomPicture(10, 7, 4, 15);
        const Picture to = randomPicture(10, 7, 4, 16);
        for (const float end : {0.0f, 1.0f}) {
            SCOPED_TRACE(std::string(name) + ", Cross Fade " + std::to_string(end));
            const float switchValue = end == 0.0f ? 1.0f : 0.0f;
            Picture atEnd(10, 7, 4);
            EXPECT_EQ(atEnd, first.call(from, &to, atEnd, {end, switchValue}));
            PixelsCase second(library, 10, 7, 4);
            Picture output(10, 7, 4);
            const Picture expected = first.call(from, &to, output, {0.4f, switchValue});
            EXPECT_EQ(output, expected) << firstDifference(output, expected);
        }
    }
}

// Right after creation the work buffer is black; at a small mix step the
// travelling positions bunch up near the partners and leave many pixels
// unreached, which stay black.
TEST(PixelsValues, ScatteredPixelsLeaveUnreachedPositionsBlack) {
    PluginLibrary library("QivXFPixels2");
    for (const int bytesPerPixel : {3, 4}) {
        PixelsCase pixels(library, 19, 15, bytesPerPixel);
        const Picture white(19, 15, bytesPerPixel, 255);
        Picture output = randomPicture(19, 15, bytesPerPixel, 12);
        const Picture expected = pixels.call(white, &white, output, {crossFadeAt(3)});
        EXPECT_EQ(output, expected) << firstDifference(output, expected);
        const std::vector<Partner>& table = pixels.table();
        std::vector<bool> reached(19 * 15, false);
        for (size_t e = 0; e < table.size(); ++e) {
            const int x = int(e % 19);
            const int y = int(e / 19);
            reached[size_t((252 * table[e].y + 3 * y) / 256 * 19 + (252 * table[e].x + 3 * x) / 256)] = true;
        }
        int unreached = 0;
        for (int y = 0; y < 15; ++y) {
            for (int x = 0; x < 19; ++x) {
                const uint8_t expectedByte = reached[size_t(y * 19 + x)] ? 255 : 0;
                unreached += expectedByte == 0;
                for (int c = 0; c < bytesPerPixel; ++c) ASSERT_EQ(output.pixel(x, y)[c], expectedByte);
            }
        }
        EXPECT_GT(unreached, 0);
    }
}

// Heights the row loops split unevenly among threads. CTest also runs this
// with QIVXF_THREADS=1 and 3: every split gives the model's picture. A second
// frame at the same step gives the same picture, also when scattering: it
// renews the same positions alike.
TEST(PixelsValues, RowSplitGivesTheModelsPicture) {
    for (const char* name : kLibraries) {
        PluginLibrary library(name);
        for (const int height : {16, 33, 71}) {
            PixelsCase pixels(library, 29, height, 4);
            const Picture from = randomPicture(29, height, 4, 13);
            const Picture to = randomPicture(29, height, 4, 14);
            for (const float crossFade : {0.15f, 0.55f}) {
                SCOPED_TRACE(std::string(name) + ", height " + std::to_string(height) + ", Cross Fade " +
                             std::to_string(crossFade));
                Picture first(29, height, 4);
                const Picture expected = pixels.call(from, &to, first, {crossFade});
                EXPECT_EQ(first, expected) << firstDifference(first, expected);
                Picture second(29, height, 4);
                pixels.call(from, &to, second, {crossFade});
                EXPECT_EQ(second, first) << firstDifference(second, first);
            }
        }
    }
}

}  // namespace
