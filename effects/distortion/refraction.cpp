#include "effects/distortion/refraction.h"

#include "effects/wipes/bar_engine.h"

// The row pass composes both images into the work buffer; the column pass
// reads only that buffer, so the output may be either input.
void drawRefraction(PlugObj& instance, const Frame& frame) {
    const BarShape shape = barShapeOf(frame.position, instance.param(3), instance.param(4));
    drawBarPass(BarPass{rowLines(frame), frame.toImage, frame.fromImage, frame.work, 1.0,
                        BeforeLineStart::precedingPixels},
                shape, frame.bytesPerPixel);
    drawBarPass(BarPass{columnLines(frame), frame.work, frame.work, frame.output, 0.0, BeforeLineStart::lastAlong},
                shape, frame.bytesPerPixel);
}
