// A byte-wise map over two equally long runs of bytes, written so that the
// compiler turns it into vector code and so that the output may be one of the
// inputs.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

#include "framework/row_scheduler.h"

// Bytes are taken in blocks of kByteBlock. 64 is a multiple of 4, so a byte's
// lane tells its place in the pixel on 4-byte frames, and of every vector
// width, so each block fills whole vectors on every vector path.
inline constexpr size_t kByteBlock = 64;

// One value per lane: `colour` for bytes 0 to 2 of a pixel, `fourth` for
// byte 3 of a 4-byte pixel; a rule reads it to treat byte 3 apart.
using ChannelLanes = std::array<uint8_t, kByteBlock>;

constexpr ChannelLanes channelLanes(int bytesPerPixel, uint8_t colour, uint8_t fourth) {
    ChannelLanes lanes{};
    for (size_t lane = 0; lane < kByteBlock; ++lane) {
        lanes[lane] = bytesPerPixel == 4 && lane % 4 == 3 ? fourth : colour;
    }
    return lanes;
}

namespace bytemap_detail {

enum class OutputIs { apart, first, second };

// The loop in the shape the compiler vectorises best: with the output being
// one of the inputs it reads that input through the output's own pointer, so
// no two pointers that are used ever meet (__restrict holds) and each byte is
// read before it is written at the same index. The rule is a copy of its own,
// so that its captures are not read again after every store.
template <OutputIs kOutput, class Rule>
inline void mapLoop(uint8_t* __restrict output, const uint8_t* __restrict first, const uint8_t* __restrict second,
                    size_t byteCount, const Rule rule) {
    const auto mapByte = [&](size_t index, size_t lane) {
        const uint8_t a = kOutput == OutputIs::first ? output[index] : first[index];
        const uint8_t b = kOutput == OutputIs::second ? output[index] : second[index];
        output[index] = rule(a, b, lane);
    };
    size_t offset = 0;
    for (; offset + kByteBlock <= byteCount; offset += kByteBlock) {
        for (size_t lane = 0; lane < kByteBlock; ++lane) mapByte(offset + lane, lane);
    }
    for (size_t lane = 0; offset + lane < byteCount; ++lane) mapByte(offset + lane, lane);
}

}  // namespace bytemap_detail

// output[i] = rule(first[i], second[i], lane) with lane = i % kByteBlock, for
// every i below byteCount. The output may be the very buffer of first or of
// second, or share no byte with them; the two inputs may share bytes.
template <class Rule>
inline void mapBytes(uint8_t* output, const uint8_t* first, const uint8_t* second, size_t byteCount,
                     const Rule& rule) {
    using bytemap_detail::OutputIs;
    using bytemap_detail::mapLoop;
    if (output == first) {
        mapLoop<OutputIs::first>(output, nullptr, second, byteCount, rule);
    } else if (output == second) {
        mapLoop<OutputIs::second>(output, first, nullptr, byteCount, rule);
    } else {
        mapLoop<OutputIs::apart>(output, first, second, byteCount, rule);
    }
}

// mapBytes over a whole frame, in chunks shared among worker threads. A chunk
// is a whole number of blocks, so every byte keeps its lane; frames of fewer
// than 16 chunks stay on the calling thread.
template <class Rule>
inline void mapFrameBytes(uint8_t* output, const uint8_t* first, const uint8_t* second, size_t byteCount,
                          const Rule& rule) {
    constexpr size_t kChunkBytes = 1024 * kByteBlock;
    const int chunkCount = static_cast<int>((byteCount + kChunkBytes - 1) / kChunkBytes);
    parallelRows(chunkCount, [&](int chunk) {
        const size_t start = static_cast<size_t>(chunk) * kChunkBytes;
        mapBytes(output + start, first + start, second + start, std::min(kChunkBytes, byteCount - start), rule);
    });
}
