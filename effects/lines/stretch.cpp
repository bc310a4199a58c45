#include "effects/lines/stretch.h"

#include <cstring>
#include <vector>

#include "effects/lines/stretch_walk.h"

namespace {

// Where each output line of this frame comes from: the address of its
// source line's first pixel in the from-image or the to-image.
struct StretchState : EffectState {
    explicit StretchState(int lineCount) : sourceLines(static_cast<size_t>(lineCount)) {}
    std::vector<const uint8_t*> sourceLines;
};

template <StretchAxis Axis>
int lineCount(int width, int height) {
    return Axis == StretchAxis::Rows ? height : width;
}

template <StretchAxis Axis>
void walkSourceLines(const uint8_t** sourceLines, const Frame& frame, int partCount) {
    const int lines = lineCount<Axis>(frame.width, frame.height);
    const size_t lineStride = Axis == StretchAxis::Rows ? frame.rowBytes : size_t(frame.bytesPerPixel);
    StretchWalk walk(lines, partCount, frame.position, frame.fromImage, frame.toImage);
    for (int line = 0; line < lines; ++line) {
        const StretchLine shown = walk.next();
        sourceLines[line] = shown.image + static_cast<size_t>(shown.sourceLine) * lineStride;
    }
}

void copyRows(uint8_t* canvas, const uint8_t* const* sourceRows, const Frame& frame) {
    for (int row = 0; row < frame.height; ++row) {
        std::memcpy(canvas + static_cast<size_t>(row) * frame.rowBytes, sourceRows[row], frame.rowBytes);
    }
}

// Row by row rather than column by column, so that the output is written
// in storage order; each pixel comes from its column's source column.
template <int BytesPerPixel>
void copyColumns(uint8_t* canvas, const uint8_t* const* sourceColumns, const Frame& frame) {
    for (int row = 0; row < frame.height; ++row) {
        const size_t rowStart = static_cast<size_t>(row) * frame.rowBytes;
        uint8_t* outputRow = canvas + rowStart;
        for (int column = 0; column < frame.width; ++column) {
            copyPixel<BytesPerPixel>(outputRow + static_cast<size_t>(column) * BytesPerPixel,
                                    sourceColumns[column] + rowStart);
        }
    }
}

}  // namespace

template <StretchAxis Axis>
std::unique_ptr<EffectState> createStretchState(const PlugObj& instance) {
    return std::make_unique<StretchState>(lineCount<Axis>(instance.width(), instance.height()));
}

template <StretchAxis Axis>
void drawStretch(PlugObj& instance, const Frame& frame) {
    const uint8_t** sourceLines = instance.effect<StretchState>().sourceLines.data();
    walkSourceLines<Axis>(sourceLines, frame, stretchPartCount(instance.param(3)));

    // Lines are read from the inputs while others are written, so a caller's
    // output that is also an input is drawn through the work buffer.
    uint8_t* canvas = frame.canvas();
    if constexpr (Axis == StretchAxis::Rows) {
        copyRows(canvas, sourceLines, frame);
    } else {
        withPixelSize(frame.bytesPerPixel, [&](auto pixelSize) {
            copyColumns<pixelSize()>(canvas, sourceLines, frame);
        });
    }
    frame.finish(canvas);
}

template std::unique_ptr<EffectState> createStretchState<StretchAxis::Rows>(const PlugObj&);
template std::unique_ptr<EffectState> createStretchState<StretchAxis::Columns>(const PlugObj&);
template void drawStretch<StretchAxis::Rows>(PlugObj&, const Frame&);
template void drawStretch<StretchAxis::Columns>(PlugObj&, const Frame&);
