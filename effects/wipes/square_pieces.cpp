#include "effects/wipes/square_pieces.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "framework/bytemap.h"

namespace {

constexpr uint32_t kGap = UINT32_MAX;

// A run of output columns whose source pixels lie side by side in one row:
// from `source` on, or all black when source is kGap.
struct Run {
    uint32_t column;
    uint32_t length;
    uint32_t source;
};

// Runs shorter than this on average are gathered pixel by pixel, where a
// block copy per run would cost more than it saves.
constexpr size_t kShortRun = 8;

// The geometry of a column does not depend on the row, so it is worked out
// once per frame: the from-image column each column samples, and the
// to-image column its piece shows (kGap in a gap), both also as runs. A
// row's from-image pixels are gathered into a line, kept while the next row
// samples the same from-image row, and blended run by run with the piece
// pixels read in place, or with a black line in the gaps.
struct PiecesState : EffectState {
    PiecesState(int width, int bytesPerPixel)
        : fromColumn(static_cast<size_t>(width)),
          pieceColumn(fromColumn.size()),
          fromRuns(fromColumn.size()),
          pieceRuns(fromColumn.size()),
          fromLine(fromColumn.size() * bytesPerPixel),
          blackLine(fromLine.size()) {}
    std::vector<uint32_t> fromColumn;
    std::vector<uint32_t> pieceColumn;
    std::vector<Run> fromRuns;
    std::vector<Run> pieceRuns;
    size_t fromRunCount = 0;
    size_t pieceRunCount = 0;
    std::vector<uint8_t> fromLine;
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

// Splits a column lookup into runs of side-by-side sources; gap columns
// make one black run. Returns the number of runs.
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

// The from-image column of each output column, carried by addition along the
// row, and the to-image column its piece shows.
void markColumns(PiecesState& state, int width, WindowAxis window, GridAxis grid) {
    double sampled = window.start;
    for (int column = 0; column < width; ++column) {
        state.fromColumn[column] = sampleIndex(sampled, width);
        sampled += window.step;
        const double source = pieceSource(column, grid);
        state.pieceColumn[column] = source < 0.0 ? kGap : static_cast<uint32_t>(source);
    }
    state.fromRunCount = splitIntoRuns(state.fromColumn, state.fromRuns);
    state.pieceRunCount = splitIntoRuns(state.pieceColumn, state.pieceRuns);
}

// The from-image pixels a row samples, in column order: a block copy per run,
// or one pixel at a time when the runs are short.
template <int BytesPerPixel>
void gatherFromPixels(const PiecesState& state, uint8_t* line, const uint8_t* fromRow) {
    const size_t width = state.fromColumn.size();
    if (state.fromRunCount * kShortRun > width) {
        for (size_t column = 0; column < width; ++column) {
            copyPixel<BytesPerPixel>(line + column * BytesPerPixel,
                                     fromRow + size_t{state.fromColumn[column]} * BytesPerPixel);
        }
        return;
    }
    for (size_t index = 0; index < state.fromRunCount; ++index) {
        const Run& run = state.fromRuns[index];
        std::memcpy(line + size_t{run.column} * BytesPerPixel, fromRow + size_t{run.source} * BytesPerPixel,
                    size_t{run.length} * BytesPerPixel);
    }
}

// Every byte, the fourth included: a + floor((c - a) v / 256), with a the
// sampled from-image pixel and c the piece pixel, black in the gaps;
// pieceRow is null in a gap row.
template <int BytesPerPixel>
void drawRow(uint8_t* outputRow, const uint8_t* pieceRow, const PiecesState& state, int mixStep) {
    const auto rule = [mixStep](uint8_t a, uint8_t c, size_t) { return blendByte(a, c, mixStep); };
    if (pieceRow == nullptr) {
        const size_t rowBytes = state.fromLine.size();
        mapBytes(outputRow, nullptr, state.fromLine.data(), state.blackLine.data(), rowBytes, rule);
        return;
    }
    for (size_t index = 0; index < state.pieceRunCount; ++index) {
        const Run& run = state.pieceRuns[index];
        const size_t start = size_t{run.column} * BytesPerPixel;
        const uint8_t* piece = run.source == kGap ? state.blackLine.data() + start
                                                  : pieceRow + size_t{run.source} * BytesPerPixel;
        mapBytes(outputRow + start, nullptr, state.fromLine.data() + start, piece,
                 size_t{run.length} * BytesPerPixel, rule);
    }
}

}  // namespace

std::unique_ptr<EffectState> createSquarePiecesState(const PlugObj& instance) {
    return std::make_unique<PiecesState>(instance.width(), instance.bytesPerPixel());
}

void drawSquarePieces(PlugObj& instance, const Frame& frame) {
    const double position = frame.position;
    const double remaining = 1.0 - position;
    const double divisor = 1.0 + 8.0 * instance.param(3);
    const double zoom = 1.0 - 0.9 * position * instance.param(4);
    const WindowAxis rowWindow = windowAxis(frame.height, zoom);
    const GridAxis rowGrid = gridAxis(frame.height, remaining, divisor);
    PiecesState& state = instance.effect<PiecesState>();
    markColumns(state, frame.width, windowAxis(frame.width, zoom), gridAxis(frame.width, remaining, divisor));

    // Pixels are read from other places than the one written, which is safe
    // because only the front ends call this kernel: their output image is
    // never one of the inputs.
    withPixelSize(frame.bytesPerPixel, [&](auto pixelSize) {
        double sampledRow = rowWindow.start;
        const uint8_t* gatheredRow = nullptr;
        for (int row = 0; row < frame.height; ++row) {
            const uint8_t* fromRow = frame.fromImage + sampleIndex(sampledRow, frame.height) * frame.rowBytes;
            sampledRow += rowWindow.step;
            if (fromRow != gatheredRow) gatherFromPixels<pixelSize()>(state, state.fromLine.data(), fromRow);
            gatheredRow = fromRow;
            const double source = pieceSource(row, rowGrid);
            const uint8_t* pieceRow =
                source < 0.0 ? nullptr : frame.toImage + static_cast<size_t>(source) * frame.rowBytes;
            uint8_t* outputRow = frame.output + static_cast<size_t>(row) * frame.rowBytes;
            drawRow<pixelSize()>(outputRow, pieceRow, state, frame.mixStep);
        }
    });
}
