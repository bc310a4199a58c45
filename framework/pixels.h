// Building blocks of the pixel loops, shared by every kernel.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

// The family's blend: a + ((b - a) * weight >> 8), the shift rounding towards
// minus infinity, weight 0 to 255. The result always lies between a and b.
// It is computed as (a * (256 - weight) + b * weight) >> 8, the same value
// (both are a * 256 + (b - a) * weight before the shift) with every
// intermediate within 16 unsigned bits, where the first form needs 17 signed
// ones: so vector code works in 16-bit lanes, twice as many a vector.
inline uint8_t blendByte(uint8_t a, uint8_t b, unsigned weight) {
    const auto kept = static_cast<uint16_t>(a * (256 - weight));
    const auto added = static_cast<uint16_t>(b * weight);
    return static_cast<uint8_t>(static_cast<uint16_t>(kept + added) >> 8);
}

// Whether two buffers of `bytes` bytes share any byte.
inline bool sharesBytes(const void* a, const void* b, size_t bytes) {
    const auto start = [](const void* p) { return reinterpret_cast<uintptr_t>(p); };
    return start(a) < start(b) + bytes && start(b) < start(a) + bytes;
}

// Whole-frame copy that tolerates a caller passing one buffer as both.
inline void copyFrame(uint8_t* destination, const uint8_t* source, size_t bytes) {
    if (destination != source) std::memmove(destination, source, bytes);
}

template <int BytesPerPixel>
using PixelSize = std::integral_constant<int, BytesPerPixel>;

// Runs body(PixelSize<3>{}) or body(PixelSize<4>{}), so that each pixel loop
// is compiled once per pixel size with the size as a constant.
template <class Body>
inline void withPixelSize(int bytesPerPixel, Body&& body) {
    if (bytesPerPixel == 4) {
        body(PixelSize<4>{});
    } else {
        body(PixelSize<3>{});
    }
}

template <int BytesPerPixel>
inline void copyPixel(uint8_t* destination, const uint8_t* source) {
    std::memcpy(destination, source, BytesPerPixel);
}
