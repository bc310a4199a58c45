// The zoom pixel rules blend in the 16-bit form (a * (256 - w) + b * w) >> 8,
// also two bytes at once in the halves of a word; every byte pair and weight
// gives the family's blend.
#include <gtest/gtest.h>

#include <cmath>

#include "effects/zoom/zoom_sampling.h"

namespace {

TEST(NarrowBlend, EqualsTheFamilyBlendForEveryBytePairAndWeight) {
    int differences = 0;
    for (int a = 0; a < 256; ++a) {
        for (int b = 0; b < 256; ++b) {
            for (int weight = 0; weight < 256; ++weight) {
                const int expected = a + static_cast<int>(std::floor((b - a) * weight / 256.0));
                differences += narrowBlend(a, b, weight) != expected;
            }
        }
    }
    EXPECT_EQ(differences, 0);
}

// The pixel rules blend two bytes in the halves of one word: a carry or a
// borrow across the halves would show as a difference in either half.
TEST(NarrowBlendPair, EqualsNarrowBlendInEachHalf) {
    int differences = 0;
    for (int a = 0; a < 256; ++a) {
        for (int b = 0; b < 256; ++b) {
            for (int weight = 0; weight < 256; ++weight) {
                const uint32_t low = narrowBlendPair(a | (255 - a) << 16, b | (255 - b) << 16, weight);
                const uint32_t high = narrowBlendPair((255 - b) | a << 16, (255 - a) | b << 16, weight);
                differences += (low & 0xFF) != narrowBlend(a, b, weight);
                differences += low >> 16 != narrowBlend(255 - a, 255 - b, weight);
                differences += (high & 0xFF) != narrowBlend(255 - b, 255 - a, weight);
                differences += high >> 16 != narrowBlend(a, b, weight);
            }
        }
    }
    EXPECT_EQ(differences, 0);
}

}  // namespace
