#include "effects/wipes/rotating_bars.h"

#include "effects/wipes/bar_engine.h"

namespace {

// The faces are read at other places than they are drawn, so the bars go to
// the frame's canvas, which is the work buffer when the output is an input.
void drawBars(const PlugObj& instance, const Frame& frame, const BarPlane& plane, double laterBarStart,
              BeforeLineStart beforeLineStart) {
    uint8_t* canvas = frame.canvas();
    const BarShape shape = barShapeOf(frame.position, instance.param(3), instance.param(4));
    drawBarPass(BarPass{plane, frame.toImage, frame.fromImage, canvas, laterBarStart, beforeLineStart}, shape,
                frame.bytesPerPixel);
    frame.finish(canvas);
}

}  // namespace

// Every vertical bar after the first shows its strip from the strip's first
// column; a source row before the top of a column repeats the bottom row.
void drawVerticalBars(PlugObj& instance, const Frame& frame) {
    drawBars(instance, frame, columnLines(frame), 0.0, BeforeLineStart::lastAlong);
}

// Every horizontal bar starts one row into its strip; a source column before
// the start of a row reads the end of the row above it.
void drawHorizontalBars(PlugObj& instance, const Frame& frame) {
    drawBars(instance, frame, rowLines(frame), 1.0, BeforeLineStart::precedingPixels);
}
