#include "effects/bars/rotating_bars.h"

#include "effects/bars/bar_engine.h"

namespace {

void drawBars(const FrameContext& frame, const BarPlane& plane, double laterBarStart,
              BeforeLineStart beforeLineStart) {
    const BarShape shape = barShapeOf(frame.position, frame.parameters["barCount"], frame.parameters["perspective"]);
    drawBarPass(BarPass{plane, frame.toImage, frame.fromImage, frame.output, laterBarStart, beforeLineStart}, shape,
                frame.bytesPerPixel, frame.stateAs<BarLines>());
}

}  // namespace

// Every vertical bar after the first shows its strip from the strip's first
// column; a source row before the top of a column repeats the bottom row.
void drawVerticalBars(const FrameContext& frame) {
    drawBars(frame, columnLines(frame), 0.0, BeforeLineStart::lastAlong);
}

// Every horizontal bar starts one row into its strip; a source column before
// the start of a row reads the end of the row above it.
void drawHorizontalBars(const FrameContext& frame) {
    drawBars(frame, rowLines(frame), 1.0, BeforeLineStart::precedingPixels);
}
