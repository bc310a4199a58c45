#include "effects/bars/bar_engine.h"

#include <algorithm>
#include <cmath>

#include "framework/row_scheduler.h"
#include "framework/pixels.h"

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
BarLineSpan spanOf(const BarPass& pass, const BarGeometry& g, const LineWalk& walk) {
    const double alongStep = g.length / (1.0 - walk.spanStart + walk.spanEnd);
    const bool clipped = walk.spanStart < 0.0 || walk.spanEnd > g.lastAlong;
    const int64_t first = clipped ? 0 : static_cast<int64_t>(walk.spanStart);
    const int64_t end = static_cast<int64_t>(clipped ? g.lastAlong : walk.spanEnd);
    const double texture = clipped ? -walk.spanStart * alongStep : 0.0;
    const int64_t sourceLine = std::min(static_cast<int64_t>(walk.stripStart + walk.stripPosition),
                                        g.lineCount - 1);

    // Only the first position of a clipped span normally falls below 0; a
    // line whose steps do not climb is drawn pixel by pixel throughout.
    int64_t steadyFirst = first;
    double steadyTexture = texture;
    if (alongStep >= 0.0) {
        for (; steadyFirst < end && !(steadyTexture >= 0.0); ++steadyFirst) steadyTexture += alongStep;
    } else {
        steadyFirst = end;
    }
    return BarLineSpan{
        .face = walk.toFace ? pass.toFace : pass.fromFace,
        // Within the frame, so it fits where ptrdiff_t has 32 bits (WebAssembly).
        .lineOffset = static_cast<ptrdiff_t>(sourceLine * pass.plane.lineStride),
        .first = first,
        .end = end,
        .texture = texture,
        .alongStep = alongStep,
        .steadyFirst = steadyFirst,
        .steadyTexture = steadyTexture,
    };
}

void walkSpans(const BarPass& pass, const BarGeometry& g, BarLineSpan* spans) {
    LineWalk walk = firstBar(g);
    for (int64_t line = 0; line < g.lineCount; ++line) {
        spans[line] = spanOf(pass, g, walk);
        advance(walk, g, pass.laterBarStart);
    }
}

// The pixels of a span before its steady part. The texture position is
// limited to the line when it is read, not when it advances, and a position
// before the line's start reads what the pass says it does.
template <int BytesPerPixel>
void drawUnsteadyPixels(const BarPass& pass, const BarGeometry& g, const BarLineSpan& span, int64_t line) {
    const ptrdiff_t alongStride = pass.plane.alongStride;
    const ptrdiff_t lastAlongOffset = span.lineOffset + (g.alongCount - 1) * alongStride;
    const bool wrapsToLastAlong = pass.beforeLineStart == BeforeLineStart::lastAlong;
    const auto beforeLine = [&](ptrdiff_t offset) {
        return wrapsToLastAlong ? lastAlongOffset : std::max<ptrdiff_t>(offset, 0);
    };
    uint8_t* target = pass.canvas + line * pass.plane.lineStride;
    double texture = span.texture;
    for (int64_t m = span.first; m < span.steadyFirst; ++m) {
        const auto along = static_cast<int64_t>(std::clamp(texture, g.lowestAlong, g.lastAlong));
        const ptrdiff_t offset = span.lineOffset + along * alongStride;
        copyPixel<BytesPerPixel>(target + m * alongStride, span.face + (along >= 0 ? offset : beforeLine(offset)));
        texture += span.alongStep;
    }
}

// A few neighbouring lines drawn side by side, one along position of each
// at a time, so that their texture sums, each added in its own order,
// overlap instead of waiting on one another.
constexpr int kBundleSize = 4;

struct LineBundle {
    const uint8_t* source[kBundleSize];
    double texture[kBundleSize];
    double alongStep[kBundleSize];
    int64_t steadyFirst[kBundleSize];
    int64_t end[kBundleSize];
    int lineCount = 0;
    int64_t sharedFirst = 0;  // along positions where every line of the bundle is steady
    int64_t sharedEnd = INT64_MAX;
};

LineBundle bundleOf(const BarLineSpan* spans, int lineCount) {
    LineBundle bundle;
    bundle.lineCount = lineCount;
    for (int j = 0; j < lineCount; ++j) {
        const BarLineSpan& span = spans[j];
        bundle.source[j] = span.face + span.lineOffset;
        bundle.texture[j] = span.steadyTexture;
        bundle.alongStep[j] = span.alongStep;
        bundle.steadyFirst[j] = span.steadyFirst;
        bundle.end[j] = span.end;
        bundle.sharedFirst = std::max(bundle.sharedFirst, span.steadyFirst);
        bundle.sharedEnd = std::min(bundle.sharedEnd, span.end);
    }
    return bundle;
}

// Where the canvas of a bundle is: the pixel at along position 0 of its first
// line, and the strides.
struct BundleCanvas {
    uint8_t* start;
    ptrdiff_t lineStride;
    ptrdiff_t alongStride;
};

// How far down its source column a bundle of columns asks for the source
// ahead of reading it. The texture of a column steps by a fraction of a row,
// so no two reads of one load lie a steady stride apart and the processor's
// own prefetchers do not follow them; the first column's source, this many
// rows below where it reads now, stands for the bundle's, its neighbours'
// sources lying near it. Past a block and a half of rows, so that the rows
// arrive from memory while the other bundles of the group take their turn
// (measured best from 32 to 64 rows). Rows are read in storage order and need
// no such hint.
constexpr int64_t kReadAheadRows = 48;

// Along positions where every line of a full bundle is steady. The bundle
// is copied into locals, which the pixel stores cannot touch, so that it
// stays in registers.
template <int BytesPerPixel, bool LinesAreColumns>
void drawSharedRun(LineBundle& bundle, double lastAlong, int64_t start, int64_t end, const BundleCanvas& canvas) {
    const uint8_t* source[kBundleSize];
    double texture[kBundleSize];
    double alongStep[kBundleSize];
    for (int j = 0; j < kBundleSize; ++j) {
        source[j] = bundle.source[j];
        texture[j] = bundle.texture[j];
        alongStep[j] = bundle.alongStep[j];
    }
    const auto lastAlongIndex = static_cast<int64_t>(lastAlong);
    for (int64_t m = start; m < end; ++m) {
        uint8_t* target = canvas.start + m * canvas.alongStride;
#pragma GCC unroll 4
        for (int j = 0; j < kBundleSize; ++j) {
            const auto along = static_cast<int64_t>(std::min(texture[j], lastAlong));
            copyPixel<BytesPerPixel>(target + j * canvas.lineStride, source[j] + along * canvas.alongStride);
            if (LinesAreColumns && j == 0) {
                __builtin_prefetch(source[j] + std::min(along + kReadAheadRows, lastAlongIndex) * canvas.alongStride);
            }
            texture[j] += alongStep[j];
        }
    }
    for (int j = 0; j < kBundleSize; ++j) bundle.texture[j] = texture[j];
}

// One along position where some lines are black or not yet steady.
template <int BytesPerPixel>
void drawMixedAlong(LineBundle& bundle, double lastAlong, int64_t m, uint8_t* target, const BundleCanvas& canvas) {
    static constexpr uint8_t kBlack[4] = {};
    for (int j = 0; j < bundle.lineCount; ++j) {
        const uint8_t* pixel = kBlack;
        if (m >= bundle.steadyFirst[j] && m < bundle.end[j]) {
            const auto along = static_cast<int64_t>(std::min(bundle.texture[j], lastAlong));
            pixel = bundle.source[j] + along * canvas.alongStride;
            bundle.texture[j] += bundle.alongStep[j];
        }
        copyPixel<BytesPerPixel>(target + j * canvas.lineStride, pixel);
    }
}

template <int BytesPerPixel>
void drawMixedRun(LineBundle& bundle, double lastAlong, int64_t start, int64_t end, const BundleCanvas& canvas) {
    for (int64_t m = start; m < end; ++m) {
        drawMixedAlong<BytesPerPixel>(bundle, lastAlong, m, canvas.start + m * canvas.alongStride, canvas);
    }
}

template <int BytesPerPixel, bool LinesAreColumns>
void drawBundle(LineBundle& bundle, double lastAlong, int64_t alongStart, int64_t alongEnd,
                const BundleCanvas& canvas) {
    if (bundle.lineCount < kBundleSize) {
        return drawMixedRun<BytesPerPixel>(bundle, lastAlong, alongStart, alongEnd, canvas);
    }
    const int64_t sharedStart = std::clamp(bundle.sharedFirst, alongStart, alongEnd);
    const int64_t sharedEnd = std::clamp(bundle.sharedEnd, sharedStart, alongEnd);
    drawMixedRun<BytesPerPixel>(bundle, lastAlong, alongStart, sharedStart, canvas);
    drawSharedRun<BytesPerPixel, LinesAreColumns>(bundle, lastAlong, sharedStart, sharedEnd, canvas);
    drawMixedRun<BytesPerPixel>(bundle, lastAlong, sharedEnd, alongEnd, canvas);
}

// How a pass cuts its lines into groups, each drawn in blocks of along
// positions, bundle after bundle within a block. Columns go in wide groups
// and short blocks: a block then covers a few rows of the canvas, and the
// source pixels its bundles read, nearly the same rows for neighbouring
// columns, are still cached for the next bundle. Rows are drawn whole.
struct GroupLayout {
    int groupSize;  // a multiple of the bundle size
    int64_t blockLength;
};

constexpr int kMaxGroupSize = 64;

template <bool LinesAreColumns>
GroupLayout layoutOf(const BarPlane& plane) {
    return LinesAreColumns ? GroupLayout{kMaxGroupSize, 32} : GroupLayout{kBundleSize, plane.alongCount};
}

// Every canvas pixel of the group's lines is written, black where no face
// lies; the unsteady pixels are drawn last, over the black.
template <int BytesPerPixel, bool LinesAreColumns>
void drawLineGroup(const BarPass& pass, const BarGeometry& g, const GroupLayout& layout, const BarLineSpan* spans,
                   int64_t firstLine) {
    const auto lineCount = static_cast<int>(std::min<int64_t>(layout.groupSize, g.lineCount - firstLine));
    LineBundle bundles[kMaxGroupSize / kBundleSize];
    const int bundleCount = (lineCount + kBundleSize - 1) / kBundleSize;
    for (int b = 0; b < bundleCount; ++b) {
        const int bundleFirst = b * kBundleSize;
        bundles[b] = bundleOf(spans + firstLine + bundleFirst, std::min(kBundleSize, lineCount - bundleFirst));
    }

    const ptrdiff_t lineStride = pass.plane.lineStride;
    const ptrdiff_t alongStride = pass.plane.alongStride;
    for (int64_t blockStart = 0; blockStart < g.alongCount; blockStart += layout.blockLength) {
        const int64_t blockEnd = std::min(blockStart + layout.blockLength, g.alongCount);
        for (int b = 0; b < bundleCount; ++b) {
            const BundleCanvas canvas{pass.canvas + (firstLine + b * kBundleSize) * lineStride, lineStride,
                                      alongStride};
            drawBundle<BytesPerPixel, LinesAreColumns>(bundles[b], g.lastAlong, blockStart, blockEnd, canvas);
        }
    }
    for (int j = 0; j < lineCount; ++j) {
        drawUnsteadyPixels<BytesPerPixel>(pass, g, spans[firstLine + j], firstLine + j);
    }
}

template <int BytesPerPixel, bool LinesAreColumns>
void drawLineGroups(const BarPass& pass, const BarGeometry& g, const BarLineSpan* spans) {
    const GroupLayout layout = layoutOf<LinesAreColumns>(pass.plane);
    const auto groupCount = static_cast<int>((g.lineCount + layout.groupSize - 1) / layout.groupSize);
    parallelRows(groupCount, [&](int group) {
        drawLineGroup<BytesPerPixel, LinesAreColumns>(pass, g, layout, spans, int64_t(group) * layout.groupSize);
    });
}

template <int BytesPerPixel>
void drawLineGroups(const BarPass& pass, const BarGeometry& g, const BarLineSpan* spans) {
    if (pass.plane.lineStride < pass.plane.alongStride) {
        drawLineGroups<BytesPerPixel, true>(pass, g, spans);
    } else {
        drawLineGroups<BytesPerPixel, false>(pass, g, spans);
    }
}

}  // namespace

BarPlane columnLines(const FrameContext& frame) {
    return BarPlane{frame.width, frame.height, frame.bytesPerPixel, static_cast<ptrdiff_t>(frame.rowBytes)};
}

BarPlane rowLines(const FrameContext& frame) {
    return BarPlane{frame.height, frame.width, static_cast<ptrdiff_t>(frame.rowBytes), frame.bytesPerPixel};
}

// The bar count is worked out in single precision, the perspective in double.
BarShape barShapeOf(double position, float barsValue, float perspectiveValue) {
    return BarShape{position, static_cast<int>(1.0f + 20.0f * barsValue),
                    0.5 * static_cast<double>(perspectiveValue) + 0.01};
}

std::unique_ptr<TransitionState> createBarLines(const FrameGeometry& geometry, const ParameterValues&) {
    return std::make_unique<BarLines>(std::max(geometry.width, geometry.height));
}

// Every line's span first, in order, as each follows from the one before;
// then the pixels, every canvas pixel written once.
void drawBarPass(const BarPass& pass, const BarShape& shape, int bytesPerPixel, BarLines& lines) {
    const BarGeometry geometry = geometryOf(pass.plane, shape);
    BarLineSpan* spans = lines.spans.data();
    walkSpans(pass, geometry, spans);
    withPixelSize(bytesPerPixel, [&](auto pixelSize) { drawLineGroups<pixelSize()>(pass, geometry, spans); });
}
