#include "effects/lines/stretch.h"

#include <cstring>
#include <vector>

#include "effects/lines/stretch_walk.h"
#include "framework/row_scheduler.h"
#include "framework/pixels.h"

namespace {

// Where each output line of this frame comes from: the address of its
// source line's first pixel in the from-image or the to-image.
struct StretchState : TransitionState {
    explicit StretchState(int lineCount) : sourceLines(static_cast<size_t>(lineCount)) {}
    std::vector<const uint8_t*> sourceLines;
};

template <StretchAxis Axis>
int lineCount(int width, int height) {
    return Axis == StretchAxis::Rows ? height : width;
}

template <StretchAxis Axis>
void walkSourceLines(const uint8_t** sourceLines, const FrameContext& frame, int partCount) {
    const int lines = lineCount<Axis>(frame.width, frame.height);
    const size_t lineStride = Axis == StretchAxis::Rows ? frame.rowBytes : size_t(frame.bytesPerPixel);
    StretchWalk walk(lines, partCount, frame.position, frame.fromImage, frame.toImage);
    for (int line = 0; line < lines; ++line) {
        const StretchLine shown = walk.next();
        sourceLines[line] = shown.image + static_cast<size_t>(shown.sourceLine) * lineStride;
    }
}

// Rows are independent, so they are shared among threads.
void copyRows(uint8_t* canvas, const uint8_t* const* sourceRows, const FrameContext& frame) {
    parallelRows(frame.height, [&](int row) {
        std::memcpy(canvas + static_cast<size_t>(row) * frame.rowBytes, sourceRows[row], frame.rowBytes);
    });
}

// One output row: each pixel comes from its column's source column at the
// same row. A three-byte pixel is moved as four bytes where that stays within
// the images: one load and one store instead of two of each. The fourth byte
// read lies in the same source row or the next; the fourth byte written is
// the next pixel's first, which that pixel's own copy then overwrites. So
// every column but the last is moved that way, on every row but the last.
template <int BytesPerPixel>
void copyColumnsOfRow(uint8_t* outputRow, const uint8_t* const* sourceColumns, size_t rowStart, int width,
                      bool lastRow) {
    int column = 0;
    if (BytesPerPixel == 3 && !lastRow) {
        for (; column + 1 < width; ++column) {
            copyPixel<4>(outputRow + static_cast<size_t>(column) * 3, sourceColumns[column] + rowStart);
        }
    }
    for (; column < width; ++column) {
        copyPixel<BytesPerPixel>(outputRow + static_cast<size_t>(column) * BytesPerPixel,
                                sourceColumns[column] + rowStart);
    }
}

// Row by row rather than column by column, so that the output is written in
// storage order. Rows are independent, so they are shared among threads.
template <int BytesPerPixel>
void copyColumns(uint8_t* canvas, const uint8_t* const* sourceColumns, const FrameContext& frame) {
    parallelRows(frame.height, [&](int row) {
        const size_t rowStart = static_cast<size_t>(row) * frame.rowBytes;
        copyColumnsOfRow<BytesPerPixel>(canvas + rowStart, sourceColumns, rowStart, frame.width,
                                        row == frame.height - 1);
    });
}

}  // namespace

template <StretchAxis Axis>
std::unique_ptr<TransitionState> createStretchState(const FrameGeometry& geometry, const ParameterValues&) {
    return std::make_unique<StretchState>(lineCount<Axis>(geometry.width, geometry.height));
}

template <StretchAxis Axis>
void drawStretch(const FrameContext& frame) {
    const uint8_t** sourceLines = frame.stateAs<StretchState>().sourceLines.data();
    walkSourceLines<Axis>(sourceLines, frame, stretchPartCount(frame.parameters["partCount"]));

    // Lines are read from the inputs while others are written, so the
    // definition keeps the output apart from the inputs.
    uint8_t* canvas = frame.output;
    if constexpr (Axis == StretchAxis::Rows) {
        copyRows(canvas, sourceLines, frame);
    } else {
        withPixelSize(frame.bytesPerPixel, [&](auto pixelSize) {
            copyColumns<pixelSize()>(canvas, sourceLines, frame);
        });
    }
}

template std::unique_ptr<TransitionState> createStretchState<StretchAxis::Rows>(const FrameGeometry&, const ParameterValues&);
template std::unique_ptr<TransitionState> createStretchState<StretchAxis::Columns>(const FrameGeometry&, const ParameterValues&);
template void drawStretch<StretchAxis::Rows>(const FrameContext&);
template void drawStretch<StretchAxis::Columns>(const FrameContext&);
