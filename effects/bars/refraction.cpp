/*
 * Each frame runs two bar passes over one state: a span table sized for the longer side and a
 * zero-filled, frame-sized composite kept between them. The row pass has to run first, because the
 * column pass takes its picture only from the composite.
 */
#include "effects/bars/refraction.h"

#include <algorithm>

#include "effects/bars/bar_engine.h"

namespace {

struct RefractionState : BarLines {
    // The longer side gives a span for every row of the row pass and every column of the column
    // pass, which share this vector.
    explicit RefractionState(const FrameGeometry& geometry)
        : BarLines(std::max(geometry.width, geometry.height)),
          composite(new uint8_t[static_cast<size_t>(geometry.width) * static_cast<size_t>(geometry.height) *
                                static_cast<size_t>(geometry.bytesPerPixel)]()) {}
    std::unique_ptr<uint8_t[]> composite;
};

}  // namespace

std::unique_ptr<TransitionState> createRefractionState(const FrameGeometry& geometry, const ParameterValues&) {
    return std::make_unique<RefractionState>(geometry);
}

// The row pass composes both images into the composite; the column pass
// reads only that, so the output may be either input.
void drawRefraction(const FrameContext& frame) {
    RefractionState& state = frame.stateAs<RefractionState>();
    uint8_t* composite = state.composite.get();
    const BarShape shape = barShapeOf(frame.position, frame.parameters["barCount"], frame.parameters["perspective"]);
    drawBarPass(BarPass{rowLines(frame), frame.toImage, frame.fromImage, composite, 1.0,
                        BeforeLineStart::precedingPixels},
                shape, frame.bytesPerPixel, state);
    // Both faces are the composite, so these bars turn between slices of one picture.
    drawBarPass(BarPass{columnLines(frame), composite, composite, frame.output, 0.0, BeforeLineStart::lastAlong},
                shape, frame.bytesPerPixel, state);
}
