#include "effects/zoom/scale_fade.h"

#include "effects/zoom/zoom_sampling.h"

void drawScaleFade(const FrameContext& frame) {
    const double x = frame.position;
    const double width = frame.width;
    const double height = frame.height;
    // The to-image is magnified 1/x times about its centre, the from-image
    // 1/(1 - x) times; W² and H² are whole frames added to keep the
    // from-image coordinates positive for the wrap.
    const ZoomGrid grid{
        .toColumns = {width * (1.0 - x) / 2.0, x},
        .toRows = {height * (1.0 - x) / 2.0, x},
        .fromColumns = {width * width + width * x / 2.0, 1.0 - x},
        .fromRows = {height * height + height * x / 2.0, 1.0 - x},
    };
    // The from-image is washed by m/256 towards its grey, itself lifted
    // towards white by m/256, and keeps a weight of (255 - m)/256.
    const unsigned wash = frame.mixStep;
    const unsigned fromWeight = 255 - wash;
    drawZoomPair(frame, grid, [wash, fromWeight](uint32_t from, uint32_t to) {
        const unsigned liftedGrey = narrowBlend(greyOf(from), 255, wash);
        const auto channel = [&](int k) {
            const unsigned washed = narrowBlend(channelOf(from, k), liftedGrey, wash);
            return narrowBlend(channelOf(to, k), washed, fromWeight);
        };
        // The fourth byte fades without washing.
        return pixelOf(channel(0), channel(1), channel(2),
                       narrowBlend(channelOf(to, 3), channelOf(from, 3), fromWeight));
    });
}
