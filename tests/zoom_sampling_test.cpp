// The zoom pixel rules blend two bytes at once in the halves of a word;
// every byte pair and weight gives blendByte's value in each half.
#include <gtest/gtest.h>

#include "effects/zoom/zoom_sampling.h"

namespace {

// The pixel rules blend two bytes in the halves of one word: a carry or a
// borrow across the halves would show as a difference in either half.
TEST(BlendBytePair, EqualsBlendByteInEachHalf) {
    int differences = 0;
    for (int a = 0; a < 256; ++a) {
        for (int b = 0; b < 256; ++b) {
            for (int weight = 0; weight < 256; ++weight) {
                const uint32_t low = blendBytePair(a | (255 - a) << 16, b | (255 - b) << 16, weight);
                const uint32_t high = blendBytePair((255 - b) | a << 16, (255 - a) | b << 16, weight);
                differences += (low & 0xFF) != blendByte(a, b, weight);
                differences += low >> 16 != blendByte(255 - a, 255 - b, weight);
                differences += (high & 0xFF) != blendByte(255 - b, 255 - a, weight);
                differences += high >> 16 != blendByte(a, b, weight);
            }
        }
    }
    EXPECT_EQ(differences, 0);
}

}  // namespace
