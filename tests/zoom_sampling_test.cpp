// The zoom pixel rules blend in the 16-bit form (a * (256 - w) + b * w) >> 8;
// every byte pair and weight gives the family's blend.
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

}  // namespace
