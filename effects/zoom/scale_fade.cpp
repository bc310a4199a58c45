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
        const uint32_t fromEven = evenBytes(from);
        const uint32_t fromOdd = oddBytes(from);
        const uint32_t liftedGreys = bytePairOf(blendByte(greyOf(fromEven, fromOdd), 255, wash));
        const uint32_t washedEven = blendBytePair(fromEven, liftedGreys, wash);
        // The fourth byte fades without washing.
        const uint32_t washedOdd =
            (blendBytePair(fromOdd, liftedGreys, wash) & kLowByteOfPair) | (fromOdd & kHighByteOfPair);
        return pixelOfPairs(blendBytePair(evenBytes(to), washedEven, fromWeight),
                            blendBytePair(oddBytes(to), washedOdd, fromWeight));
    });
}
