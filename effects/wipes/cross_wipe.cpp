#include "effects/wipes/cross_wipe.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "framework/row_scheduler.h"

namespace {

// 3/4 pi in single precision turns the pattern of top-down frames. Bottom-up
// frames take -3/4 pi + 2 pi, summed in double and rounded to single, which
// mirrors the pattern in memory so that it reads the same on screen.
constexpr float kTopDownAngle = 2.3561945f;
constexpr float kBottomUpAngle = static_cast<float>(static_cast<double>(-kTopDownAngle) + 6.283185307179586);

// Pattern coordinates are 16.16 fixed point in 32 bits, so their whole part,
// before the remainder by the tile size, is below 65536.
constexpr uint64_t kWholeParts = 65536;

// Where pixel (0, 0) lies in the pattern and how far one column and one row
// move it, all in 16.16 fixed point; additions wrap modulo 2^32.
struct PatternSteps {
    uint32_t startX;
    uint32_t startY;
    uint32_t columnX;
    uint32_t columnY;
    uint32_t rowX;
    uint32_t rowY;
};

// A single-precision quotient, widened and truncated to 16.16.
uint32_t fixedStep(float span, int frameSize) {
    const float perPixel = span / static_cast<float>(frameSize);
    return static_cast<uint32_t>(static_cast<int32_t>(static_cast<double>(perPixel) * 65536.0));
}

// A corner position moved two frame sizes on, to stay positive unless the
// scale is large, in 16.16; only the low 32 bits are kept.
uint32_t fixedStart(float corner, int frameSize) {
    const double shifted = static_cast<double>(corner) + 2.0 * frameSize;
    return static_cast<uint32_t>(static_cast<int64_t>(65536.0 * shifted));
}

// The frame, turned about its centre and magnified by the scale, laid over
// the pattern: the pattern positions of three frame corners in single
// precision, then the fixed-point start and steps between them.
PatternSteps patternSteps(const FrameContext& frame) {
    const float scale = 1.0f + 4.0f * frame.parameters["scale"];
    const float angle = frame.bottomUp ? kBottomUpAngle : kTopDownAngle;
    const float sine = std::sin(angle);
    const float cosine = std::cos(angle);
    const float halfWidth = static_cast<float>(frame.width) / 2.0f;
    const float halfHeight = static_cast<float>(frame.height) / 2.0f;
    const float scaledHalfWidth = scale * halfWidth;
    const float scaledHalfHeight = scale * halfHeight;
    const float originX = halfWidth - cosine * scaledHalfWidth - sine * scaledHalfHeight;
    const float originY = halfHeight + sine * scaledHalfWidth - cosine * scaledHalfHeight;
    const float rightX = halfWidth + cosine * scaledHalfWidth - sine * scaledHalfHeight;
    const float rightY = halfHeight - sine * scaledHalfWidth - cosine * scaledHalfHeight;
    const float downX = halfWidth - cosine * scaledHalfWidth + sine * scaledHalfHeight;
    const float downY = halfHeight + sine * scaledHalfWidth + cosine * scaledHalfHeight;
    return {fixedStart(originX, frame.width),          fixedStart(originY, frame.height),
            fixedStep(rightX - originX, frame.width),  fixedStep(rightY - originY, frame.width),
            fixedStep(downX - originX, frame.height),  fixedStep(downY - originY, frame.height)};
}

// One axis of the tile: the cells are the whole parts of a coordinate modulo
// `size`, and a cell is in the bar when low <= cell <= high, compared
// unsigned. A low beyond the tile (a negative xLo) leaves no cell in the bar.
struct BarAxis {
    uint32_t size;
    uint32_t low;
    uint32_t high;
};

struct Bars {
    BarAxis vertical;    // over the cell columns
    BarAxis horizontal;  // over the cell rows
};

// The bars at t = trunc(256 p), all in unsigned 32 bits: both are H - 2 band
// cells thick. A negative xLo, read unsigned, exceeds every cell column, so a
// frame taller than wide loses its vertical bar until the band is thin enough.
Bars barsAt(const FrameContext& frame, uint32_t t) {
    const auto width = static_cast<uint32_t>(frame.width);
    const auto height = static_cast<uint32_t>(frame.height);
    const uint32_t band = ((256 - t) * (height >> 1)) >> 8;
    const uint32_t columnLow = width / 2 - (height >> 1) + band;
    return {{width, columnLow, width - columnLow - 1}, {height, band, height - band - 1}};
}

// The whole parts [first, end) about a given one whose cells all lie inside
// the bar, or all outside it: the part of the tile before the bar, the bar,
// or the part after it, cut at the end of the 16.16 range.
struct BarSide {
    bool inBar;
    uint64_t first;
    uint64_t end;
};

BarSide sideAround(const BarAxis& axis, uint32_t wholePart) {
    const uint32_t cell = wholePart % axis.size;
    const uint64_t tileStart = wholePart - cell;
    const uint64_t low = axis.low;
    const uint64_t high = axis.high;
    BarSide side{false, 0, std::min<uint64_t>(low, axis.size)};
    if (low <= cell && cell <= high) {
        side = {true, low, high + 1};
    } else if (cell >= low) {
        side = {false, std::max(low, high + 1), axis.size};
    }
    return {side.inBar, tileStart + side.first, std::min(tileStart + side.end, kWholeParts)};
}

// How many pixels, from this one on, keep the coordinate within the side
// when it moves by `step` per pixel: the whole parts only change there, and
// leaving the 16.16 range, where the coordinate wraps, ends every side.
uint64_t pixelsWithin(uint32_t coordinate, uint32_t step, const BarSide& side) {
    const auto signedStep = static_cast<int32_t>(step);
    if (signedStep > 0) {
        const uint64_t distance = (side.end << 16) - coordinate;
        return (distance + static_cast<uint64_t>(signedStep) - 1) / static_cast<uint64_t>(signedStep);
    }
    if (signedStep < 0) {
        const uint64_t distance = coordinate - (side.first << 16);
        return distance / static_cast<uint64_t>(-static_cast<int64_t>(signedStep)) + 1;
    }
    return UINT64_MAX;
}

// How far down each image is read: output row j shows to-image row
// (j + toImage) mod H and from-image row (j + fromImage) mod H. Scrolling
// images are read shift = (t (H - 1)) >> 8 rows down and H - 1 - shift rows
// down, in unsigned 32 bits; still images in place.
struct RowShifts {
    uint32_t toImage;
    uint32_t fromImage;
};

RowShifts rowShifts(CrossImages images, uint32_t t, uint32_t height) {
    if (images == CrossImages::Still) return {0, 0};
    const uint32_t shift = (t * (height - 1)) >> 8;
    return {shift, height - 1 - shift};
}

struct RowSources {
    const uint8_t* fromRow;
    const uint8_t* toRow;
};

RowSources rowSources(const FrameContext& frame, RowShifts shifts, uint32_t row) {
    const auto height = static_cast<uint32_t>(frame.height);
    const uint32_t fromRow = (row + shifts.fromImage) % height;
    const uint32_t toRow = (row + shifts.toImage) % height;
    return {frame.fromImage + static_cast<size_t>(fromRow) * frame.rowBytes,
            frame.toImage + static_cast<size_t>(toRow) * frame.rowBytes};
}

// A row in runs of pixels taken from one image: a run ends where a pattern
// coordinate enters or leaves a bar, and is copied whole.
void drawRow(uint8_t* outputRow, RowSources sources, size_t width, size_t pixelBytes, uint32_t x,
             uint32_t y, const PatternSteps& steps, const Bars& bars) {
    for (size_t column = 0; column < width;) {
        const BarSide across = sideAround(bars.vertical, x >> 16);
        const BarSide down = sideAround(bars.horizontal, y >> 16);
        const uint64_t run = std::min({pixelsWithin(x, steps.columnX, across),
                                       pixelsWithin(y, steps.columnY, down), uint64_t{width - column}});
        const uint8_t* sourceRow = across.inBar || down.inBar ? sources.toRow : sources.fromRow;
        const size_t offset = column * pixelBytes;
        std::memcpy(outputRow + offset, sourceRow + offset, run * pixelBytes);
        column += run;
        x += static_cast<uint32_t>(run) * steps.columnX;
        y += static_cast<uint32_t>(run) * steps.columnY;
    }
}

}  // namespace

void drawCrossWipe(const FrameContext& frame, CrossImages images) {
    const PatternSteps steps = patternSteps(frame);
    const auto t = static_cast<uint32_t>(256.0 * frame.position);
    const RowShifts shifts = rowShifts(images, t, static_cast<uint32_t>(frame.height));
    const Bars bars = barsAt(frame, t);
    const auto width = static_cast<size_t>(frame.width);
    const auto pixelBytes = static_cast<size_t>(frame.bytesPerPixel);

    // Runs are block copies, and scrolling images are read from other rows
    // than the one written: the output is never an input here. A range of
    // rows starts where the running sums would be, modulo 2^32 as they wrap.
    uint8_t* canvas = frame.output;
    parallelRowRanges(frame.height, [&](int firstRow, int endRow) {
        uint32_t rowX = steps.startX + static_cast<uint32_t>(firstRow) * steps.rowX;
        uint32_t rowY = steps.startY + static_cast<uint32_t>(firstRow) * steps.rowY;
        for (int row = firstRow; row < endRow; ++row) {
            const RowSources sources = rowSources(frame, shifts, static_cast<uint32_t>(row));
            uint8_t* outputRow = canvas + static_cast<size_t>(row) * frame.rowBytes;
            drawRow(outputRow, sources, width, pixelBytes, rowX, rowY, steps, bars);
            rowX += steps.rowX;
            rowY += steps.rowY;
        }
    });
}
