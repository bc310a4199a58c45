#include "effects/wipes/bar_engine.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Per-pass constants. A to-image face widens from its far inset until its
// shared edge reaches `bulge` pixels past the frame; the from-image face
// starts there and narrows to its own far inset.
struct BarGeometry {
    int64_t lineCount;
    int64_t alongCount;
    double length;             // along length L
    double lastAlong;          // L - 1: spans reaching past it are clipped to the frame
    double lowestAlong;        // texture positions below it read before the image: clamped there
    double barWidth;           // lines of source strip per bar
    int64_t wholeBarWidth;     // a bar ends once it has drawn more lines than this
    double toInset;            // far-edge inset of the to-image face
    double fromInset;          // far-edge inset of the from-image face
    double firstToSlope;       // span growth per line on the first bar's to-image face
    double laterToSlope;       // the same on every later bar's to-image face
    double fromSlope;          // span shrink per line on a from-image face
    double turnOverhang;       // how far past the far inset a from-image face starts
    double toTextureStep;      // strip lines per drawn line on a to-image face
    double fromTextureStep;    // the same on a from-image face
};

BarGeometry geometryOf(const BarPlane& plane, const BarShape& shape) {
    const double p = shape.position;
    const double q = 1.0 - p;
    const double k = shape.perspective;
    const double length = plane.alongCount;
    const double barWidth = static_cast<double>(static_cast<uint32_t>(plane.lineCount)) / shape.barCount;
    const double bulge = 25.0 * k - std::fabs(25.0 * (p - q) * k);
    const double toInset = k * q * length;
    const double fromInset = k * p * length;
    const double fromSlope = (bulge + fromInset) / (1.0 + q * barWidth);
    return BarGeometry{
        .lineCount = plane.lineCount,
        .alongCount = plane.alongCount,
        .length = length,
        .lastAlong = length - 1.0,
        .lowestAlong = -static_cast<double>(plane.lineCount) * length,
        .barWidth = barWidth,
        .wholeBarWidth = static_cast<int64_t>(barWidth),
        .toInset = toInset,
        .fromInset = fromInset,
        .firstToSlope = (bulge + toInset) / (1.0 + p * barWidth),
        .laterToSlope = (bulge + toInset) / (p * barWidth),
        .fromSlope = fromSlope,
        .turnOverhang = q * barWidth * fromSlope,
        .toTextureStep = 0.5 * barWidth / (0.5 * p * barWidth + 1.0),
        .fromTextureStep = barWidth / (1.0 + q * barWidth),
    };
}

// Where the line walk stands: the face being drawn, its span [spanStart,
// spanEnd) along the line, and the texture position within the bar's strip.
struct LineWalk {
    bool toFace;
    double stripStart;     // first source line of the bar's strip
    double stripPosition;  // position within the strip
    int64_t linesInBar;
    double spanStart;
    double spanEnd;
    double slope;
    double textureStep;
};

LineWalk firstBar(const BarGeometry& g) {
    return LineWalk{true, 0.0, 1.0, 0, g.toInset, g.length - g.toInset, g.firstToSlope, g.toTextureStep};
}

// After each line: the span moves, the texture advances, and the bar may turn
// to its from-image face or give way to the next bar.
void advance(LineWalk& walk, const BarGeometry& g, double laterBarStart) {
    ++walk.linesInBar;
    walk.spanStart -= walk.slope;
    walk.spanEnd += walk.slope;
    walk.stripPosition += walk.textureStep;
    if (walk.toFace && walk.stripPosition >= g.barWidth - 1.0) {
        walk = LineWalk{false, walk.stripStart, 1.0, walk.linesInBar, g.fromInset - g.turnOverhang,
                        g.length - g.fromInset + g.turnOverhang, -g.fromSlope, g.fromTextureStep};
    } else if (!walk.toFace && walk.linesInBar > g.wholeBarWidth) {
        walk = LineWalk{true, walk.stripStart + g.barWidth, laterBarStart, 0, g.toInset,
                        g.length - g.toInset, g.laterToSlope, g.toTextureStep};
    }
}

// One line of one face: the source line's picture spread over the span. A
// span reaching past the frame is clipped to positions 0 to L - 2 and its
// texture starts where the clipped span would have started it.
template <int BytesPerPixel>
void drawLine(const BarPass& pass, const BarGeometry& g, const LineWalk& walk, int64_t line) {
    const double alongStep = g.length / (1.0 - walk.spanStart + walk.spanEnd);
    const bool clipped = walk.spanStart < 0.0 || walk.spanEnd > g.lastAlong;
    const int64_t first = clipped ? 0 : static_cast<int64_t>(walk.spanStart);
    const int64_t end = static_cast<int64_t>(clipped ? g.lastAlong : walk.spanEnd);
    double texture = clipped ? -walk.spanStart * alongStep : 0.0;

    const int64_t sourceLine = std::min(static_cast<int64_t>(walk.stripStart + walk.stripPosition),
                                        g.lineCount - 1);
    const ptrdiff_t lineOffset = sourceLine * pass.plane.lineStride;
    const ptrdiff_t alongStride = pass.plane.alongStride;
    const ptrdiff_t lastAlongOffset = lineOffset + (g.alongCount - 1) * alongStride;
    const bool wrapsToLastAlong = pass.beforeLineStart == BeforeLineStart::lastAlong;
    const auto beforeLine = [&](ptrdiff_t offset) {
        return wrapsToLastAlong ? lastAlongOffset : std::max<ptrdiff_t>(offset, 0);
    };
    const uint8_t* face = walk.toFace ? pass.toFace : pass.fromFace;
    uint8_t* target = pass.canvas + line * pass.plane.lineStride;

    // The texture position is limited to the line when it is read, not when
    // it advances: the steps are positive, so once the sum reaches L - 1 it
    // stays there, and the running sum alone carries from pixel to pixel.
    // Only the first position of a clipped span can fall below 0.
    for (int64_t m = first; m < end; ++m) {
        const auto along = static_cast<int64_t>(std::clamp(texture, g.lowestAlong, g.lastAlong));
        const ptrdiff_t offset = lineOffset + along * alongStride;
        copyPixel<BytesPerPixel>(target + m * alongStride, face + (along >= 0 ? offset : beforeLine(offset)));
        texture += alongStep;
    }
}

template <int BytesPerPixel>
void drawLines(const BarPass& pass, const BarGeometry& g) {
    LineWalk walk = firstBar(g);
    for (int64_t line = 0; line < g.lineCount; ++line) {
        drawLine<BytesPerPixel>(pass, g, walk, line);
        advance(walk, g, pass.laterBarStart);
    }
}

}  // namespace

BarPlane columnLines(const Frame& frame) {
    return BarPlane{frame.width, frame.height, frame.bytesPerPixel, static_cast<ptrdiff_t>(frame.rowBytes)};
}

BarPlane rowLines(const Frame& frame) {
    return BarPlane{frame.height, frame.width, static_cast<ptrdiff_t>(frame.rowBytes), frame.bytesPerPixel};
}

// The bar count is worked out in single precision, the perspective in double.
BarShape barShapeOf(double position, float barsValue, float perspectiveValue) {
    return BarShape{position, static_cast<int>(1.0f + 20.0f * barsValue),
                    0.5 * static_cast<double>(perspectiveValue) + 0.01};
}

void drawBarPass(const BarPass& pass, const BarShape& shape, int bytesPerPixel) {
    const BarGeometry geometry = geometryOf(pass.plane, shape);
    const auto frameBytes = static_cast<size_t>(geometry.lineCount * geometry.alongCount * bytesPerPixel);
    std::memset(pass.canvas, 0, frameBytes);
    withPixelSize(bytesPerPixel, [&](auto pixelSize) { drawLines<pixelSize()>(pass, geometry); });
}
