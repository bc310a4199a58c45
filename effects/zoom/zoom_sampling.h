// Two inputs sampled on zoom grids and combined pixel by pixel: the to-image
// magnified about its centre, its samples stopping at the last column and
// row, and the from-image zoomed about its centre and wrapped around.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>

#include "framework/row_scheduler.h"
#include "framework/pixels.h"
#include "effects/transition.h"

// One axis of a sampling grid: the coordinate of the first column (or row)
// and what is added to it for each next one, in double precision. The
// coordinate is carried by addition, never recomputed as start + index * step,
// and truncated towards zero to a pixel index.
struct SampleAxis {
    double start;
    double step;
};

struct ZoomGrid {
    SampleAxis toColumns;
    SampleAxis toRows;
    SampleAxis fromColumns;  // kept positive, so that the remainder wraps
    SampleAxis fromRows;
};

// A magnified image ends at its last pixel.
inline int64_t clampedSample(double coordinate, int size) {
    const auto index = static_cast<int64_t>(coordinate);
    return index < size - 1 ? index : size - 1;
}

// A shrunk or shifted image repeats across the frame.
inline int64_t wrappedSample(double coordinate, int size) {
    return static_cast<int64_t>(coordinate) % size;
}

// Every row starts its columns at the same coordinate and adds the same step,
// so each row samples the same columns: they are walked once a frame into a
// table of byte offsets within a row (frames are below 2^31 bytes, so an
// offset fits 32 bits). Columns are also taken in pairs, the first of each
// pair at an even column: where the second column of every pair samples the
// same pixel as the first or the pixel after it, as in a magnified image, one
// eight-byte load fetches both, the second sample shifted out of it by 0 or
// by one pixel's bits.
struct ColumnTable {
    explicit ColumnTable(int width)
        : offsets(new uint32_t[static_cast<size_t>(width)]),
          pairShifts(new uint64_t[static_cast<size_t>(width) / 2]) {}

    std::unique_ptr<uint32_t[]> offsets;
    std::unique_ptr<uint64_t[]> pairShifts;  // 64-bit, as the loads they shift
    bool pairsFit = false;
};

// The rows are walked into tables of row indices, and split into bands of
// consecutive rows that sample the same to-image row. Each band is recorded
// at its first row as the row after its end; the other rows of a band record
// themselves, an empty band.
struct ZoomTables : TransitionState {
    ZoomTables(int width, int height)
        : toColumns(width),
          fromColumns(width),
          toRows(new int[static_cast<size_t>(height)]),
          fromRows(new int[static_cast<size_t>(height)]),
          bandEnds(new int[static_cast<size_t>(height)]) {}

    ColumnTable toColumns;
    ColumnTable fromColumns;
    std::unique_ptr<int[]> toRows;
    std::unique_ptr<int[]> fromRows;
    std::unique_ptr<int[]> bandEnds;
};

inline std::unique_ptr<TransitionState> createZoomTables(const FrameGeometry& geometry, const ParameterValues&) {
    return std::make_unique<ZoomTables>(geometry.width, geometry.height);
}

template <class Sample>
inline void walkColumns(ColumnTable& table, SampleAxis axis, const FrameContext& frame, Sample sample) {
    const uint32_t pixelBytes = static_cast<uint32_t>(frame.bytesPerPixel);
    uint32_t* offsets = table.offsets.get();
    double coordinate = axis.start;
    for (int column = 0; column < frame.width; ++column) {
        offsets[column] = static_cast<uint32_t>(sample(coordinate, frame.width)) * pixelBytes;
        coordinate += axis.step;
    }
    table.pairsFit = true;
    for (int pair = 0; pair < frame.width / 2; ++pair) {
        const uint32_t step = offsets[2 * pair + 1] - offsets[2 * pair];
        table.pairsFit = table.pairsFit && (step == 0 || step == pixelBytes);
        table.pairShifts[pair] = 8 * step;
    }
}

inline void walkRows(ZoomTables& tables, const ZoomGrid& grid, int height) {
    double toRow = grid.toRows.start;
    double fromRow = grid.fromRows.start;
    int bandStart = 0;
    for (int row = 0; row < height; ++row) {
        tables.toRows[row] = static_cast<int>(clampedSample(toRow, height));
        tables.fromRows[row] = static_cast<int>(wrappedSample(fromRow, height));
        tables.bandEnds[row] = row;
        if (tables.toRows[row] != tables.toRows[bandStart]) bandStart = row;
        tables.bandEnds[bandStart] = row + 1;
        toRow += grid.toRows.step;
        fromRow += grid.fromRows.step;
    }
}

// A row's samples are taken in chunks of kChunkPixels, each sample a whole
// pixel in one 32-bit value whatever the frame's pixel size, so that the pixel
// rule runs on one layout the compiler vectorises, reaching the bytes by
// shifts and masks rather than by shuffles. With three bytes a pixel
// the top byte is whatever follows the pixel in its image (zero on the
// image's last row), and its result is dropped.
constexpr int kChunkPixels = 256;

static_assert(std::endian::native == std::endian::little, "byte k of a pixel is bits 8k to 8k + 7 of its value");

// The pixel rules work on two bytes at a time: bytes 0 and 2 of a pixel in
// the low bits of the two 16-bit halves of one word, bytes 1 and 3 in those of
// another, so that one 32-bit operation does the work of two on bytes. Every
// intermediate of blendByte, and a byte times a byte, stays within 16 bits,
// so neither half carries into the other.
constexpr uint32_t kBytePairMask = 0x00FF00FF;
constexpr uint32_t kLowByteOfPair = 0x000000FF;
constexpr uint32_t kHighByteOfPair = 0x00FF0000;

inline uint32_t evenBytes(uint32_t pixel) { return pixel & kBytePairMask; }
inline uint32_t oddBytes(uint32_t pixel) { return (pixel >> 8) & kBytePairMask; }
inline uint32_t pixelOfPairs(uint32_t even, uint32_t odd) { return even | odd << 8; }

// The same byte in both halves.
inline uint32_t bytePairOf(unsigned byte) { return byte * 0x00010001u; }

// blendByte in both halves.
inline uint32_t blendBytePair(uint32_t a, uint32_t b, unsigned weight) {
    return (a * (256 - weight) + b * weight) >> 8 & kBytePairMask;
}

// The grey of a pixel, the mean of its first three bytes rounded down.
inline unsigned greyOf(uint32_t even, uint32_t odd) {
    return static_cast<uint16_t>((even & 0xFFFF) + (even >> 16) + (odd & 0xFFFF)) / 3u;
}

// A pixel's value; with three bytes a pixel, on an image's last row the byte
// after the pixel may lie past the image, and is taken as zero.
template <int kBytesPerPixel>
inline uint32_t loadPixel(const uint8_t* pixel, bool lastLine) {
    uint32_t value = 0;
    if (kBytesPerPixel == 4 || !lastLine) {
        std::memcpy(&value, pixel, 4);
    } else {
        std::memcpy(&value, pixel, 3);
    }
    return value;
}

// The samples of one line for the chunk of columns from `column` on (an even
// column). A pair's load reaches past its pixels, so on an image's last row
// every sample is fetched alone.
template <int kBytesPerPixel>
inline void gatherChunk(uint32_t* __restrict chunk, const uint8_t* line, const ColumnTable& table, int column,
                        int count, bool lastLine) {
    const uint32_t* __restrict offsets = table.offsets.get() + column;
    int gathered = 0;
    if (table.pairsFit && !lastLine) {
        const uint64_t* __restrict shifts = table.pairShifts.get() + column / 2;
        for (int pair = 0; pair < count / 2; ++pair) {
            uint64_t pixels;
            std::memcpy(&pixels, line + offsets[2 * pair], 8);
            chunk[2 * pair] = static_cast<uint32_t>(pixels);
            chunk[2 * pair + 1] = static_cast<uint32_t>(pixels >> shifts[pair]);
        }
        gathered = count / 2 * 2;
    }
    for (int i = gathered; i < count; ++i) chunk[i] = loadPixel<kBytesPerPixel>(line + offsets[i], lastLine);
}

// Draws a chunk of pixels into the output. The rule is a copy of its own, so
// that its captures are not read again after every store. Three-byte pixels
// are drawn first into a chunk of whole pixels, and narrowed in a loop of
// their own, which the compiler vectorises.
template <int kBytesPerPixel, class PixelRule>
inline void drawChunk(uint8_t* __restrict out, const uint32_t* __restrict fromSamples,
                      const uint32_t* __restrict toSamples, int count, const PixelRule rule) {
    if constexpr (kBytesPerPixel == 4) {
        for (int i = 0; i < count; ++i) {
            const uint32_t drawn = rule(fromSamples[i], toSamples[i]);
            std::memcpy(out + 4 * i, &drawn, 4);
        }
    } else {
        alignas(64) uint32_t drawn[kChunkPixels];
        for (int i = 0; i < count; ++i) drawn[i] = rule(fromSamples[i], toSamples[i]);
        for (int i = 0; i < count; ++i) {
            out[3 * i] = static_cast<uint8_t>(drawn[i]);
            out[3 * i + 1] = static_cast<uint8_t>(drawn[i] >> 8);
            out[3 * i + 2] = static_cast<uint8_t>(drawn[i] >> 16);
        }
    }
}

// Draws one band chunk by chunk: the to-image samples of a chunk are gathered
// once for the whole band, and the pixels drawn once per from-image row; rows
// that sample the same from-image row as the row above are copies of it, made
// while the chunk is fresh in the cache.
template <int kBytesPerPixel, class PixelRule>
void drawBand(const ZoomTables& tables, const FrameContext& frame, uint8_t* canvas, int firstRow, int endRow,
              const PixelRule& rule) {
    const int* fromRows = tables.fromRows.get();
    const int lastRow = frame.height - 1;
    const int toRow = tables.toRows[firstRow];
    const uint8_t* toLine = frame.toImage + static_cast<size_t>(toRow) * frame.rowBytes;
    for (int column = 0; column < frame.width; column += kChunkPixels) {
        const int count = std::min(kChunkPixels, frame.width - column);
        const size_t chunkBytes = static_cast<size_t>(count) * kBytesPerPixel;
        alignas(64) uint32_t toSamples[kChunkPixels];
        alignas(64) uint32_t fromSamples[kChunkPixels];
        gatherChunk<kBytesPerPixel>(toSamples, toLine, tables.toColumns, column, count, toRow == lastRow);
        for (int row = firstRow; row < endRow;) {
            const int fromRow = fromRows[row];
            const uint8_t* fromLine = frame.fromImage + static_cast<size_t>(fromRow) * frame.rowBytes;
            uint8_t* out = canvas + static_cast<size_t>(row) * frame.rowBytes + column * kBytesPerPixel;
            gatherChunk<kBytesPerPixel>(fromSamples, fromLine, tables.fromColumns, column, count,
                                        fromRow == lastRow);
            drawChunk<kBytesPerPixel>(out, fromSamples, toSamples, count, rule);
            for (++row; row < endRow && fromRows[row] == fromRow; ++row) {
                std::memcpy(canvas + static_cast<size_t>(row) * frame.rowBytes + column * kBytesPerPixel, out,
                            chunkBytes);
            }
        }
    }
}

// Draws rule(fromPixel, toPixel), which returns the output pixel's value, for
// every output pixel, with the values of the two samples the grid gives it.
// The rule reads pixels other than the one it writes, so the output must not
// be an input (the definitions say so). Rows are shared among threads, each
// drawing the band that starts at it; the split depends on the frame size
// only, as in the other row loops.
template <class PixelRule>
void drawZoomPair(const FrameContext& frame, const ZoomGrid& grid, PixelRule rule) {
    ZoomTables& tables = frame.stateAs<ZoomTables>();
    walkColumns(tables.toColumns, grid.toColumns, frame, clampedSample);
    walkColumns(tables.fromColumns, grid.fromColumns, frame, wrappedSample);
    walkRows(tables, grid, frame.height);
    const int* bandEnds = tables.bandEnds.get();
    uint8_t* canvas = frame.output;
    withPixelSize(frame.bytesPerPixel, [&](auto pixelSize) {
        constexpr int kBytesPerPixel = decltype(pixelSize)::value;
        parallelRows(frame.height, [&](int row) {
            if (bandEnds[row] > row) drawBand<kBytesPerPixel>(tables, frame, canvas, row, bandEnds[row], rule);
        });
    });
}
