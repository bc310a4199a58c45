#include "adapters/frei0r/opaque_output.h"

#include <bit>
#include <cstring>

#include "framework/pixels.h"

namespace {

// Pixels are taken as 32-bit words, alpha in the top byte, so that the loop
// runs in vector lanes of whole pixels.
static_assert(std::endian::native == std::endian::little, "alpha is byte 3 of an RGBA pixel");

constexpr uint32_t kColourBits = 0x00FFFFFFu;
constexpr int kAlphaShift = 24;

uint32_t wordAt(const uint8_t* pixels, size_t index) {
    uint32_t word;
    std::memcpy(&word, pixels + 4 * index, sizeof word);
    return word;
}

// In a function of its own so that every pointer is a plain value and the
// loop is vectorised.
void blendAlphaRun(uint8_t* output, const uint8_t* from, const uint8_t* to, size_t count, int mixStep) {
    for (size_t i = 0; i < count; ++i) {
        const auto a = static_cast<uint8_t>(wordAt(from, i) >> kAlphaShift);
        const auto b = static_cast<uint8_t>(wordAt(to, i) >> kAlphaShift);
        const uint32_t alpha = blendByte(a, b, static_cast<unsigned>(mixStep));
        const uint32_t pixel = (wordAt(output, i) & kColourBits) | alpha << kAlphaShift;
        std::memcpy(output + 4 * i, &pixel, sizeof pixel);
    }
}

}  // namespace

// One pass on the calling thread: it is bound by memory, not arithmetic, and
// engines already render frames on several threads of their own.
void blendInputAlpha(uint8_t* output, const ResolvedPosition& resolved, size_t pixelCount) {
    if (resolved.atStart() || resolved.atEnd()) return;
    blendAlphaRun(output, resolved.fromImage, resolved.toImage, pixelCount, resolved.mixStep);
}
