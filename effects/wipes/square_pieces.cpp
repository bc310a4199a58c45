#include "effects/wipes/square_pieces.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "framework/bytemap.h"
#include "framework/pixels.h"
#include "framework/row_scheduler.h"

namespace {

constexpr uint32_t kGap = UINT32_MAX;

// A run of output columns whose source pixels lie side by side in one row:
// from `source` on, or all black when source is kGap.
struct Run {
    uint32_t column;
    uint32_t length;
    uint32_t source;
};

// A run of output columns whose from-image pixels and piece pixels both lie
// side by side: from `fromSource` on and from `pieceSource` on (all black
// when kGap).
struct Segment {
    uint32_t column;
    uint32_t length;
    uint32_t fromSource;
    uint32_t pieceSource;
};

// Runs shorter than this on average are gathered pixel by pixel into a line,
// where blending them in place would take more calls than pixels.
constexpr size_t kShortRun = 8;

// The geometry of a column does not depend on the row, so it is worked out
// once per frame: the from-image column each column samples, and the
// to-image column its piece shows (kGap in a gap), both as runs, and the
// segments where neither run changes; and the from-image row each row
// samples. Each segment of a row is blended with its from-image and piece
// pixels read in place, or, under a strong magnification, with the from-image
// pixels gathered into a line first (kept while the next row samples the same
// from-image row).
struct PiecesState : TransitionState {
    PiecesState(int width, int height, int bytesPerPixel)
        : fromColumn(static_cast<size_t>(width)),
          pieceColumn(fromColumn.size()),
          fromRuns(fromColumn.size()),
          pieceRuns(fromColumn.size()),
          segments(2 * fromColumn.size()),
          fromRowOf(static_cast<size_t>(height)),
          blackLine(fromColumn.size() * bytesPerPixel) {}
    std::vector<uint32_t> fromColumn;
    std::vector<uint32_t> pieceColumn;
    std::vector<Run> fromRuns;
    std::vector<Run> pieceRuns;
    std::vector<Segment> segments;
    size_t segmentCount = 0;
    bool gatherFrom = false;
    std::vector<uint32_t> fromRowOf;
    const std::vector<uint8_t> blackLine;
};

// One axis of the 3 x 3 grid: pieces a third of the frame, the outer two
// pushed outwards by `offset` = q * pieceSize / divisor.
struct GridAxis {
    double pieceSize;
    double offset;
};

GridAxis gridAxis(int size, double remaining, double divisor) {
    const double pieceSize = size / 3.0;
    return {pieceSize, remaining * pieceSize / divisor};
}

// The position a pixel shows of its piece, or -1 in a gap. A pixel exactly on
// its piece's border belongs to the piece.
double pieceSource(int at, GridAxis axis) {
    const double position = at;
    const double farBorder = 2.0 * axis.pieceSize;
    if (position < axis.pieceSize) {
        return position + axis.offset <= axis.pieceSize ? position + axis.offset : -1.0;
    }
    if (position > farBorder) return position - axis.offset >= farBorder ? position - axis.offset : -1.0;
    return position;
}

// One axis of the from-image window: `zoom` of the frame less one pixel,
// centred, spread over the whole frame. Sampling starts at `start` and moves
// by `step` per pixel.
struct WindowAxis {
    double start;
    double step;
};

WindowAxis windowAxis(int size, double zoom) {
    const double halfExtent = 0.5 * (size - 1) * zoom;
    return {0.5 * size - halfExtent, halfExtent / (0.5 * size)};
}

// A sampled position, truncated. The window ends half a pixel or more inside
// the frame, but on frames of many millions of pixels the rounding of the
// running sum could carry it past the last pixel; the index stops there.
uint32_t sampleIndex(double position, int size) {
    return std::min(static_cast<uint32_t>(position), static_cast<uint32_t>(size - 1));
}

// Splits a column lookup into runs of side-by-side sources; neighbouring gap
// columns make one black run. Returns the number of runs.
size_t splitIntoRuns(const std::vector<uint32_t>& sources, std::vector<Run>& runs) {
    size_t count = 0;
    for (uint32_t column = 0; column < sources.size(); ++column) {
        const uint32_t source = sources[column];
        if (count > 0) {
            Run& last = runs[count - 1];
            const bool bothGaps = source == kGap && last.source == kGap;
            const bool adjacent = source != kGap && last.source != kGap && source == last.source + last.length;
            if (bothGaps || adjacent) {
                ++last.length;
                continue;
            }
        }
        runs[count++] = {column, 1, source};
    }
    return count;
}

// The segments where neither a from-image run nor a piece run ends. Both
// lists cover every column in order. Returns the number of segments.
size_t intersectRuns(const Run* fromRuns, const Run* pieceRuns, size_t width, std::vector<Segment>& segments) {
    size_t count = 0;
    for (uint32_t column = 0; column < width;) {
        const Run& from = *fromRuns;
        const Run& piece = *pieceRuns;
        const uint32_t fromEnd = from.column + from.length;
        const uint32_t pieceEnd = piece.column + piece.length;
        const uint32_t end = std::min(fromEnd, pieceEnd);
        const uint32_t pieceSource = piece.source == kGap ? kGap : piece.source + (column - piece.column);
        segments[count++] = {column, end - column, from.source + (column - from.column), pieceSource};
        column = end;
        if (end == fromEnd) ++fromRuns;
        if (end == pieceEnd) ++pieceRuns;
    }
    return count;
}

// The from-image column of each output column, carried by addition along the
// row, and the to-image column its piece shows; then the segments. Short
// from-image runs are read from a gathered line, where column c holds the
// pixel of column c: one run over the whole line.
void markColumns(PiecesState& state, int width, WindowAxis window, GridAxis grid) {
    double sampled = window.start;
    for (int column = 0; column < width; ++column) {
        state.fromColumn[column] = sampleIndex(sampled, width);
        sampled += window.step;
        const double source = pieceSource(column, grid);
        state.pieceColumn[column] = source < 0.0 ? kGap : static_cast<uint32_t>(source);
    }
    const size_t fromRunCount = splitIntoRuns(state.fromColumn, state.fromRuns);
    splitIntoRuns(state.pieceColumn, state.pieceRuns);
    state.gatherFrom = fromRunCount * kShortRun > state.fromColumn.size();
    if (state.gatherFrom) state.fromRuns[0] = {0, static_cast<uint32_t>(width), 0};
    state.segmentCount =
        intersectRuns(state.fromRuns.data(), state.pieceRuns.data(), state.fromColumn.size(), state.segments);
}

// The from-image pixels a row samples, in column order.
template <int BytesPerPixel>
void gatherFromPixels(const PiecesState& state, uint8_t* line, const uint8_t* fromRow) {
    for (size_t column = 0; column < state.fromColumn.size(); ++column) {
        copyPixel<BytesPerPixel>(line + column * BytesPerPixel,
                                 fromRow + size_t{state.fromColumn[column]} * BytesPerPixel);
    }
}

// Every byte, the fourth included: a + floor((c - a) v / 256), with a the
// sampled from-image pixel and c the piece pixel, black in the gaps;
// pieceRow is null in a gap row. fromPixels is the from-image row, or the
// gathered line, which may be outputRow itself.
template <int BytesPerPixel>
void drawRow(uint8_t* outputRow, const uint8_t* fromPixels, const uint8_t* pieceRow, const PiecesState& state,
             int mixStep) {
    const auto rule = [mixStep](uint8_t a, uint8_t c, size_t) { return blendByte(a, c, mixStep); };
    for (size_t index = 0; index < state.segmentCount; ++index) {
        const Segment& segment = state.segments[index];
        const size_t start = size_t{segment.column} * BytesPerPixel;
        const bool inPiece = pieceRow != nullptr && segment.pieceSource != kGap;
        const uint8_t* piece = inPiece ? pieceRow + size_t{segment.pieceSource} * BytesPerPixel
                                       : state.blackLine.data() + start;
        mapBytes(outputRow + start, fromPixels + size_t{segment.fromSource} * BytesPerPixel, piece,
                 size_t{segment.length} * BytesPerPixel, rule);
    }
}

}  // namespace

std::unique_ptr<TransitionState> createSquarePiecesState(const FrameGeometry& geometry, const ParameterValues&) {
    return std::make_unique<PiecesState>(geometry.width, geometry.height, geometry.bytesPerPixel);
}

void drawSquarePieces(const FrameContext& frame) {
    const double position = frame.position;
    const double remaining = 1.0 - position;
    const double divisor = 1.0 + 8.0 * frame.parameters["scaleUp"];
    const double zoom = 1.0 - 0.9 * position * frame.parameters["pieceDistance"];
    const WindowAxis rowWindow = windowAxis(frame.height, zoom);
    const GridAxis rowGrid = gridAxis(frame.height, remaining, divisor);
    PiecesState& state = frame.stateAs<PiecesState>();
    markColumns(state, frame.width, windowAxis(frame.width, zoom), gridAxis(frame.width, remaining, divisor));
    // The running sum the sampled rows are defined by, taken once, so that
    // any range of rows can be drawn on its own.
    double sampledRow = rowWindow.start;
    for (uint32_t& fromRow : state.fromRowOf) {
        fromRow = sampleIndex(sampledRow, frame.height);
        sampledRow += rowWindow.step;
    }

    // Pixels are read from other places than the one written, so the
    // definition keeps the output apart from the inputs. A gathered line is
    // the first output row of the rows that sample one from-image row: they
    // blend from it, and it is blended in place last (each byte of a segment
    // is read before it is written, and a gathered line's column c holds the
    // pixel of column c).
    withPixelSize(frame.bytesPerPixel, [&](auto pixelSize) {
        parallelRowRanges(frame.height, [&](int firstRow, int endRow) {
            const auto outputRow = [&](int row) { return frame.output + static_cast<size_t>(row) * frame.rowBytes; };
            const auto fromRow = [&](int row) {
                return frame.fromImage + size_t{state.fromRowOf[row]} * frame.rowBytes;
            };
            const auto pieceRow = [&](int row) -> const uint8_t* {
                const double source = pieceSource(row, rowGrid);
                return source < 0.0 ? nullptr : frame.toImage + static_cast<size_t>(source) * frame.rowBytes;
            };
            if (!state.gatherFrom) {
                for (int row = firstRow; row < endRow; ++row) {
                    drawRow<pixelSize()>(outputRow(row), fromRow(row), pieceRow(row), state, frame.mixStep);
                }
                return;
            }
            for (int runStart = firstRow; runStart < endRow;) {
                int runEnd = runStart + 1;
                while (runEnd < endRow && state.fromRowOf[runEnd] == state.fromRowOf[runStart]) ++runEnd;
                uint8_t* line = outputRow(runStart);
                gatherFromPixels<pixelSize()>(state, line, fromRow(runStart));
                for (int row = runStart + 1; row < runEnd; ++row) {
                    drawRow<pixelSize()>(outputRow(row), line, pieceRow(row), state, frame.mixStep);
                }
                drawRow<pixelSize()>(line, line, pieceRow(runStart), state, frame.mixStep);
                runStart = runEnd;
            }
        });
    });
}
