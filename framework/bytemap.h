// A byte-wise map over two equally long runs of bytes, written so that the
// compiler turns it into vector code and so that the output may be one of the
// inputs.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "framework/row_scheduler.h"

// Bytes are taken in blocks of kByteBlock; 16 is a multiple of both pixel
// sizes, so a byte's lane tells its place in the pixel on 4-byte frames.
inline constexpr size_t kByteBlock = 16;

// One value per lane: `colour` for bytes 0 to 2 of a pixel, `fourth` for
// byte 3 of a 4-byte pixel; a rule reads it to treat byte 3 apart.
inline void fillChannelLanes(uint8_t (&lanes)[kByteBlock], int bytesPerPixel, uint8_t colour,
                             uint8_t fourth) {
    for (size_t lane = 0; lane < kByteBlock; ++lane) {
        lanes[lane] = bytesPerPixel == 4 && lane % 4 == 3 ? fourth : colour;
    }
}

// output[i] = rule(first[i], second[i], lane) with lane = i % kByteBlock, for
// every i below byteCount; mirror, when given, receives the same bytes. Each
// block is read whole before any of it is written, so output (or mirror) may
// be the very buffer of first or second: the result is the same as with
// separate buffers, and the loop needs no overlap test to stay vectorised.
template <class Rule>
inline void mapBytes(uint8_t* output, uint8_t* mirror, const uint8_t* first, const uint8_t* second,
                     size_t byteCount, Rule&& rule) {
    size_t offset = 0;
    for (; offset + kByteBlock <= byteCount; offset += kByteBlock) {
        uint8_t a[kByteBlock];
        uint8_t b[kByteBlock];
        uint8_t result[kByteBlock];
        std::memcpy(a, first + offset, kByteBlock);
        std::memcpy(b, second + offset, kByteBlock);
        for (size_t lane = 0; lane < kByteBlock; ++lane) result[lane] = rule(a[lane], b[lane], lane);
        std::memcpy(output + offset, result, kByteBlock);
        if (mirror != nullptr) std::memcpy(mirror + offset, result, kByteBlock);
    }
    for (size_t lane = 0; offset < byteCount; ++offset, ++lane) {
        const uint8_t value = rule(first[offset], second[offset], lane);
        output[offset] = value;
        if (mirror != nullptr) mirror[offset] = value;
    }
}

// mapBytes over a whole frame, in chunks shared among worker threads. A chunk
// is a whole number of blocks, so every byte keeps its lane; frames of fewer
// than 16 chunks stay on the calling thread.
template <class Rule>
inline void mapFrameBytes(uint8_t* output, const uint8_t* first, const uint8_t* second, size_t byteCount,
                          const Rule& rule) {
    constexpr size_t kChunkBytes = 4096 * kByteBlock;
    const int chunkCount = static_cast<int>((byteCount + kChunkBytes - 1) / kChunkBytes);
    parallelRows(chunkCount, [&](int chunk) {
        const size_t start = static_cast<size_t>(chunk) * kChunkBytes;
        mapBytes(output + start, nullptr, first + start, second + start,
                 std::min(kChunkBytes, byteCount - start), rule);
    });
}
