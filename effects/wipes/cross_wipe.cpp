#include "effects/wipes/cross_wipe.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

// 3/4 pi in single precision turns the pattern of top-down frames. Bottom-up
// frames take -3/4 pi + 2 pi, summed in double and rounded to single, which
// mirrors the pattern in memory so that it reads the same on screen.
constexpr float kTopDownAngle = 2.3561945f;
constexpr float kBottomUpAngle = static_cast<float>(static_cast<double>(-kTopDownAngle) + 6.283185307179586);
constexpr uint32_t kBottomUp = 2;

// Pattern coordinates are 16.16 fixed point in 32 bits, so their whole part,
// before the remainder by the tile size, is one of 65536 values.
constexpr uint32_t kWholeParts = 65536;

// For each whole part k of a pattern coordinate: whether the cell k mod W lies
// in the vertical bar, and whether the cell k mod H lies in the horizontal
// one. Looked up per pixel instead of two remainders.
struct CrossTables : EffectState {
    uint8_t columnInBar[kWholeParts];
    uint8_t rowInBar[kWholeParts];
};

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
PatternSteps patternSteps(const PlugObj& instance, const Frame& frame) {
    const float scale = 1.0f + 4.0f * instance.param(3);
    const float angle = instance.fVideo.orientation == kBottomUp ? kBottomUpAngle : kTopDownAngle;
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

// table[k] = whether k mod period lies in [low, high], compared unsigned. One
// period is marked, then the marked part, a whole number of periods, doubled.
void markBar(uint8_t (&table)[kWholeParts], uint32_t period, uint32_t low, uint32_t high) {
    const uint32_t marked = std::min(period, kWholeParts);
    for (uint32_t cell = 0; cell < marked; ++cell) table[cell] = low <= cell && cell <= high;
    for (uint32_t done = marked; done < kWholeParts; done *= 2) {
        std::memcpy(table + done, table, std::min(done, kWholeParts - done));
    }
}

// The bars at t = trunc(256 p), all in unsigned 32 bits: both are H - 2 band
// cells thick. A negative xLo, read unsigned, exceeds every cell column, so a
// frame taller than wide loses its vertical bar until the band is thin enough.
void markCross(CrossTables& tables, uint32_t t, const Frame& frame) {
    const auto width = static_cast<uint32_t>(frame.width);
    const auto height = static_cast<uint32_t>(frame.height);
    const uint32_t band = ((256 - t) * (height >> 1)) >> 8;
    const uint32_t rowHigh = height - band - 1;
    const uint32_t columnLow = width / 2 - (height >> 1) + band;
    const uint32_t columnHigh = width - columnLow - 1;
    markBar(tables.columnInBar, width, columnLow, columnHigh);
    markBar(tables.rowInBar, height, band, rowHigh);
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

RowSources rowSources(const Frame& frame, RowShifts shifts, uint32_t row) {
    const auto height = static_cast<uint32_t>(frame.height);
    const uint32_t fromRow = (row + shifts.fromImage) % height;
    const uint32_t toRow = (row + shifts.toImage) % height;
    return {frame.fromImage + static_cast<size_t>(fromRow) * frame.rowBytes,
            frame.toImage + static_cast<size_t>(toRow) * frame.rowBytes};
}

template <int BytesPerPixel>
void drawRow(uint8_t* outputRow, RowSources sources, int width, uint32_t x, uint32_t y,
             const PatternSteps& steps, const CrossTables& tables) {
    for (size_t column = 0; column < static_cast<size_t>(width); ++column) {
        const bool inCross = tables.columnInBar[x >> 16] | tables.rowInBar[y >> 16];
        const uint8_t* sourceRow = inCross ? sources.toRow : sources.fromRow;
        const size_t offset = column * BytesPerPixel;
        copyPixel<BytesPerPixel>(outputRow + offset, sourceRow + offset);
        x += steps.columnX;
        y += steps.columnY;
    }
}

}  // namespace

std::unique_ptr<EffectState> createCrossWipeState(const PlugObj&) { return std::make_unique<CrossTables>(); }

void drawCrossWipe(PlugObj& instance, const Frame& frame, CrossImages images) {
    const PatternSteps steps = patternSteps(instance, frame);
    const auto t = static_cast<uint32_t>(256.0 * frame.position);
    const RowShifts shifts = rowShifts(images, t, static_cast<uint32_t>(frame.height));
    CrossTables& tables = instance.effect<CrossTables>();
    markCross(tables, t, frame);

    // Scrolling images are read from other rows than the one written.
    uint8_t* canvas = frame.canvas();
    withPixelSize(frame.bytesPerPixel, [&](auto pixelSize) {
        uint32_t rowX = steps.startX;
        uint32_t rowY = steps.startY;
        for (int row = 0; row < frame.height; ++row) {
            const RowSources sources = rowSources(frame, shifts, static_cast<uint32_t>(row));
            uint8_t* outputRow = canvas + static_cast<size_t>(row) * frame.rowBytes;
            drawRow<pixelSize()>(outputRow, sources, frame.width, rowX, rowY, steps, tables);
            rowX += steps.rowX;
            rowY += steps.rowY;
        }
    });
    frame.finish(canvas);
}
