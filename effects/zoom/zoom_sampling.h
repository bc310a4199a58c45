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

// The family's blend a + ((b - a) * weight >> 8), written as
// (a * (256 - weight) + b * weight) >> 8: the same value for bytes a and b
// and weights 0 to 255, with every intermediate within 16 unsigned bits, so
// that the pixel rules vectorise in 16-bit lanes.
inline uint8_t narrowBlend(unsigned a, unsigned b, unsigned weight) {
    const auto kept = static_cast<uint16_t>(a * (256 - weight));
    const auto added = static_cast<uint16_t>(b * weight);
    return static_cast<uint8_t>(static_cast<uint16_t>(kept + added) >> 8);
}

// Every row starts its columns at the same coordinate and adds the same step,
// so each row samples the same columns: they are walked once a frame into
// tables of byte offsets within a row (frames are below 2^31 bytes, so an
// offset fits 32 bits). The rows are walked into tables of row indices, and
// split into bands of consecutive rows that sample the same to-image row.
// Each band is recorded at its first row as the row after its end; the other
// rows of a band record themselves, an empty band.
struct ZoomTables : TransitionState {
    ZoomTables(int width, int height)
        : toColumns(new uint32_t[static_cast<size_t>(width)]),
          fromColumns(new uint32_t[static_cast<size_t>(width)]),
          toRows(new int[static_cast<size_t>(height)]),
          fromRows(new int[static_cast<size_t>(height)]),
          bandEnds(new int[static_cast<size_t>(height)]) {}

    std::unique_ptr<uint32_t[]> toColumns;
    std::unique_ptr<uint32_t[]> fromColumns;
    std::unique_ptr<int[]> toRows;
    std::unique_ptr<int[]> fromRows;
    std::unique_ptr<int[]> bandEnds;
};

inline std::unique_ptr<TransitionState> createZoomTables(const FrameGeometry& geometry, const ParameterValues&) {
    return std::make_unique<ZoomTables>(geometry.width, geometry.height);
}

template <class Sample>
inline void walkColumns(uint32_t* offsets, SampleAxis axis, const FrameContext& frame, Sample sample) {
    double coordinate = axis.start;
    for (int column = 0; column < frame.width; ++column) {
        offsets[column] = static_cast<uint32_t>(sample(coordinate, frame.width) * frame.bytesPerPixel);
        coordinate += axis.step;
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
// rule runs on one layout the compiler vectorises, with the channels in
// lanes it reaches by shifts rather than by shuffles. With three bytes a pixel
// the top byte is whatever follows the pixel in its image (zero on the
// image's last row), and its result is dropped.
constexpr int kChunkPixels = 256;

static_assert(std::endian::native == std::endian::little, "byte k of a pixel is bits 8k to 8k + 7 of its value");

// Byte k of a pixel value.
inline unsigned channelOf(uint32_t pixel, int k) { return (pixel >> (8 * k)) & 0xFF; }

inline uint32_t pixelOf(unsigned byte0, unsigned byte1, unsigned byte2, unsigned byte3) {
    return byte0 | byte1 << 8 | byte2 << 16 | byte3 << 24;
}

// The grey of a pixel, the mean of its first three bytes rounded down.
inline unsigned greyOf(uint32_t pixel) {
    return static_cast<uint16_t>(channelOf(pixel, 0) + channelOf(pixel, 1) + channelOf(pixel, 2)) / 3u;
}

template <int kBytesPerPixel>
inline void gatherChunk(uint32_t* __restrict chunk, const uint8_t* line, const uint32_t* __restrict offsets,
                        int count, bool lastLine) {
    if (kBytesPerPixel == 4 || !lastLine) {
        for (int i = 0; i < count; ++i) std::memcpy(chunk + i, line + offsets[i], 4);
        return;
    }
    for (int i = 0; i < count; ++i) {
        chunk[i] = 0;
        std::memcpy(chunk + i, line + offsets[i], 3);
    }
}

// Stores a chunk of drawn pixels at the frame's pixel size.
template <int kBytesPerPixel>
inline void storeChunk(uint8_t* __restrict out, const uint32_t* __restrict drawn, int count) {
    if constexpr (kBytesPerPixel == 4) {
        std::memcpy(out, drawn, 4 * static_cast<size_t>(count));
    } else {
        for (int i = 0; i < count; ++i) {
            out[3 * i] = static_cast<uint8_t>(drawn[i]);
            out[3 * i + 1] = static_cast<uint8_t>(drawn[i] >> 8);
            out[3 * i + 2] = static_cast<uint8_t>(drawn[i] >> 16);
        }
    }
}

// The rule is a copy of its own, so that its captures are not read again
// after every store.
template <class PixelRule>
inline void drawChunk(uint32_t* __restrict drawn, const uint32_t* __restrict fromSamples,
                      const uint32_t* __restrict toSamples, int count, const PixelRule rule) {
    for (int i = 0; i < count; ++i) drawn[i] = rule(fromSamples[i], toSamples[i]);
}

// Draws one band chunk by chunk: the to-image samples of a chunk are gathered
// once for the whole band, the from-image samples once per from-image row.
// A row that samples the same from-image row as the row above repeats it.
template <int kBytesPerPixel, class PixelRule>
void drawBand(const ZoomTables& tables, const FrameContext& frame, uint8_t* canvas, int firstRow, int endRow,
              const PixelRule& rule) {
    const int* fromRows = tables.fromRows.get();
    const auto repeatsRowAbove = [&](int row) { return row > firstRow && fromRows[row] == fromRows[row - 1]; };
    const int lastRow = frame.height - 1;
    const int toRow = tables.toRows[firstRow];
    const uint8_t* toLine = frame.toImage + static_cast<size_t>(toRow) * frame.rowBytes;
    for (int column = 0; column < frame.width; column += kChunkPixels) {
        const int count = std::min(kChunkPixels, frame.width - column);
        alignas(64) uint32_t toSamples[kChunkPixels];
        alignas(64) uint32_t fromSamples[kChunkPixels];
        alignas(64) uint32_t drawn[kChunkPixels];
        gatherChunk<kBytesPerPixel>(toSamples, toLine, tables.toColumns.get() + column, count, toRow == lastRow);
        for (int row = firstRow; row < endRow; ++row) {
            if (repeatsRowAbove(row)) continue;
            const uint8_t* fromLine = frame.fromImage + static_cast<size_t>(fromRows[row]) * frame.rowBytes;
            gatherChunk<kBytesPerPixel>(fromSamples, fromLine, tables.fromColumns.get() + column, count,
                                        fromRows[row] == lastRow);
            uint8_t* out = canvas + static_cast<size_t>(row) * frame.rowBytes + column * kBytesPerPixel;
            drawChunk(drawn, fromSamples, toSamples, count, rule);
            storeChunk<kBytesPerPixel>(out, drawn, count);
        }
    }
    for (int row = firstRow + 1; row < endRow; ++row) {
        uint8_t* line = canvas + static_cast<size_t>(row) * frame.rowBytes;
        if (repeatsRowAbove(row)) std::memcpy(line, line - frame.rowBytes, frame.rowBytes);
    }
}

// Draws rule(fromPixel, toPixel), which returns the output pixel, for every
// output pixel, with the two samples the grid gives it as pixel values. The rule reads
// pixels other than the one it writes, so the output must not be an input
// (the definitions say so). Rows are shared among threads, each
// drawing the band that starts at it; the split depends on the frame size
// only, as in the other row loops.
template <class PixelRule>
void drawZoomPair(const FrameContext& frame, const ZoomGrid& grid, PixelRule rule) {
    ZoomTables& tables = frame.stateAs<ZoomTables>();
    walkColumns(tables.toColumns.get(), grid.toColumns, frame, clampedSample);
    walkColumns(tables.fromColumns.get(), grid.fromColumns, frame, wrappedSample);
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
