// Two inputs sampled on zoom grids and combined pixel by pixel: the to-image
// magnified about its centre, its samples stopping at the last column and
// row, and the from-image zoomed about its centre and wrapped around.
#pragma once

#include <cstdint>
#include <memory>

#include "framework/pixels.h"
#include "framework/plugin.h"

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
// so each row samples the same columns: they are walked once a frame into
// these tables of byte offsets within a row. Frames are below 2^31 bytes, so
// an offset fits 32 bits.
struct ZoomColumns : EffectState {
    explicit ZoomColumns(int width)
        : toImage(new uint32_t[static_cast<size_t>(width)]),
          fromImage(new uint32_t[static_cast<size_t>(width)]) {}

    std::unique_ptr<uint32_t[]> toImage;
    std::unique_ptr<uint32_t[]> fromImage;
};

inline std::unique_ptr<EffectState> createZoomColumns(const PlugObj& instance) {
    return std::make_unique<ZoomColumns>(instance.width());
}

template <class Sample>
inline void walkColumns(uint32_t* offsets, SampleAxis axis, const Frame& frame, Sample sample) {
    double coordinate = axis.start;
    for (int column = 0; column < frame.width; ++column) {
        offsets[column] = static_cast<uint32_t>(sample(coordinate, frame.width) * frame.bytesPerPixel);
        coordinate += axis.step;
    }
}

// Draws rule(pixelSize, fromPixel, toPixel, outputPixel) for every output
// pixel, with the two samples the grid gives it. The rule reads pixels other
// than the one it writes, so the picture goes to the work buffer when the
// output is also an input.
template <class PixelRule>
void drawZoomPair(PlugObj& instance, const Frame& frame, const ZoomGrid& grid, PixelRule rule) {
    ZoomColumns& columns = instance.effect<ZoomColumns>();
    walkColumns(columns.toImage.get(), grid.toColumns, frame, clampedSample);
    walkColumns(columns.fromImage.get(), grid.fromColumns, frame, wrappedSample);
    const uint32_t* toColumn = columns.toImage.get();
    const uint32_t* fromColumn = columns.fromImage.get();
    uint8_t* canvas = frame.canvas();
    withPixelSize(frame.bytesPerPixel, [&](auto pixelSize) {
        constexpr int kBytesPerPixel = decltype(pixelSize)::value;
        double toRow = grid.toRows.start;
        double fromRow = grid.fromRows.start;
        for (int row = 0; row < frame.height; ++row) {
            const uint8_t* toLine = frame.toImage + clampedSample(toRow, frame.height) * frame.rowBytes;
            const uint8_t* fromLine = frame.fromImage + wrappedSample(fromRow, frame.height) * frame.rowBytes;
            uint8_t* outLine = canvas + static_cast<size_t>(row) * frame.rowBytes;
            for (int column = 0; column < frame.width; ++column) {
                rule(pixelSize, fromLine + fromColumn[column], toLine + toColumn[column],
                     outLine + column * kBytesPerPixel);
            }
            toRow += grid.toRows.step;
            fromRow += grid.fromRows.step;
        }
    });
    frame.finish(canvas);
}
