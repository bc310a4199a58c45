// Bars that turn like prisms from one face to the next, drawn line by line
// with the picture stretched onto each face in perspective. The rotating bars
// and both passes of the refraction are this one drawing, set up differently.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "effects/transition.h"

// How a pass walks a frame: a line is a column or a row, "along" runs within
// a line. Strides are in bytes.
struct BarPlane {
    int lineCount;
    int alongCount;
    ptrdiff_t lineStride;
    ptrdiff_t alongStride;
};

BarPlane columnLines(const FrameContext& frame);  // lines are columns, along runs down the rows
BarPlane rowLines(const FrameContext& frame);     // lines are rows, along runs across the columns

// What a source position before the start of a line reads.
enum class BeforeLineStart {
    lastAlong,        // the last pixel of the same line
    precedingPixels,  // the pixels just before the line in storage, but never before the image
};

// The fader and the bar parameters, the same for every pass of a frame.
struct BarShape {
    double position;     // 0 to 1: how far the to-image faces have turned in
    int barCount;        // 1 to 21
    double perspective;  // 0.01 to 0.51 of the along length
};

BarShape barShapeOf(double position, float barsValue, float perspectiveValue);

// What one line of a pass draws: the face's picture spread over the span
// [first, end), black elsewhere. The texture position starts at `texture`
// and grows by `alongStep` per pixel.
struct BarLineSpan {
    const uint8_t* face;
    ptrdiff_t lineOffset;  // of the source line in the face
    int64_t first;
    int64_t end;
    double texture;
    double alongStep;
    // From here on the texture positions are non-negative and never fall, so
    // they read within the source line; before it they may not.
    int64_t steadyFirst;
    double steadyTexture;
};

// Room for the spans of every line of any pass over the instance's frame,
// made once per instance.
struct BarLines : TransitionState {
    explicit BarLines(int maxLineCount) : spans(static_cast<size_t>(maxLineCount)) {}
    std::vector<BarLineSpan> spans;
};

std::unique_ptr<TransitionState> createBarLines(const FrameGeometry& geometry, const ParameterValues& parameters);

struct BarPass {
    BarPlane plane;
    const uint8_t* toFace;    // shown by the face turning in
    const uint8_t* fromFace;  // shown by the face turning away
    uint8_t* canvas;          // covered with whole pixels of the faces, black between them
    double laterBarStart;     // where in its strip every bar after the first starts
    BeforeLineStart beforeLineStart;
};

void drawBarPass(const BarPass& pass, const BarShape& shape, int bytesPerPixel, BarLines& lines);
