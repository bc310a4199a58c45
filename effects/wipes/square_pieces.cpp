#include "effects/wipes/square_pieces.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "framework/bytemap.h"

namespace {

constexpr uint32_t kGap = UINT32_MAX;

// The geometry of a column does not depend on the row, so it is worked out
// once per frame: the byte offset, within a row, of the from-image pixel each
// column samples, and of the to-image pixel its piece shows (kGap in a gap).
// A row's from-image and piece pixels are gathered into two lines first, so
// that the blend runs over plain byte runs.
struct PiecesState : EffectState {
    PiecesState(int width, int bytesPerPixel)
        : fromOffset(static_cast<size_t>(width)),
          pieceOffset(static_cast<size_t>(width)),
          fromLine(static_cast<size_t>(width) * bytesPerPixel),
          pieceLine(fromLine.size()) {}
    std::vector<uint32_t> fromOffset;
    std::vector<uint32_t> pieceOffset;
    std::vector<uint8_t> fromLine;
    std::vector<uint8_t> pieceLine;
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

// The from-image column of each output column, carried by addition along the
// row, and the to-image column its piece shows.
void markColumns(PiecesState& state, const Frame& frame, WindowAxis window, GridAxis grid) {
    const auto pixelBytes = static_cast<uint32_t>(frame.bytesPerPixel);
    double sampled = window.start;
    for (int column = 0; column < frame.width; ++column) {
        state.fromOffset[column] = sampleIndex(sampled, frame.width) * pixelBytes;
        sampled += window.step;
        const double source = pieceSource(column, grid);
        state.pieceOffset[column] = source < 0.0 ? kGap : static_cast<uint32_t>(source) * pixelBytes;
    }
}

// The from-image pixels a row samples, in column order.
template <int BytesPerPixel>
void gatherFromPixels(uint8_t* line, const uint8_t* fromRow, const uint32_t* fromOffsets, size_t width) {
    for (size_t column = 0; column < width; ++column) {
        copyPixel<BytesPerPixel>(line + column * BytesPerPixel, fromRow + fromOffsets[column]);
    }
}

// The piece pixels of a row, black in the gaps; pieceRow is null in a gap row.
template <int BytesPerPixel>
void gatherPiecePixels(uint8_t* line, const uint8_t* pieceRow, const uint32_t* pieceOffsets, size_t width) {
    static constexpr uint8_t kBlack[BytesPerPixel] = {};
    for (size_t column = 0; column < width; ++column) {
        const bool inPiece = pieceRow != nullptr && pieceOffsets[column] != kGap;
        const uint8_t* piecePixel = inPiece ? pieceRow + pieceOffsets[column] : kBlack;
        copyPixel<BytesPerPixel>(line + column * BytesPerPixel, piecePixel);
    }
}

// Every byte, the fourth included: a + floor((c - a) v / 256), with a the
// sampled from-image pixel and c the piece pixel.
template <int BytesPerPixel>
void drawRow(uint8_t* outputRow, const uint8_t* fromRow, const uint8_t* pieceRow, PiecesState& state,
             const Frame& frame) {
    const auto width = static_cast<size_t>(frame.width);
    const int mixStep = frame.mixStep;
    gatherFromPixels<BytesPerPixel>(state.fromLine.data(), fromRow, state.fromOffset.data(), width);
    gatherPiecePixels<BytesPerPixel>(state.pieceLine.data(), pieceRow, state.pieceOffset.data(), width);
    mapBytes(outputRow, nullptr, state.fromLine.data(), state.pieceLine.data(), frame.rowBytes,
             [mixStep](uint8_t a, uint8_t c, size_t) { return blendByte(a, c, mixStep); });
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
    markColumns(state, frame, windowAxis(frame.width, zoom), gridAxis(frame.width, remaining, divisor));

    // Pixels are read from other places than the one written, which is safe
    // because only the front ends call this kernel: their output image is the
    // instance's own, never an input.
    withPixelSize(frame.bytesPerPixel, [&](auto pixelSize) {
        double sampledRow = rowWindow.start;
        for (int row = 0; row < frame.height; ++row) {
            const uint8_t* fromRow = frame.fromImage + sampleIndex(sampledRow, frame.height) * frame.rowBytes;
            sampledRow += rowWindow.step;
            const double source = pieceSource(row, rowGrid);
            const uint8_t* pieceRow =
                source < 0.0 ? nullptr : frame.toImage + static_cast<size_t>(source) * frame.rowBytes;
            uint8_t* outputRow = frame.output + static_cast<size_t>(row) * frame.rowBytes;
            drawRow<pixelSize()>(outputRow, fromRow, pieceRow, state, frame);
        }
    });
}
