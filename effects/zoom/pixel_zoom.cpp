#include "effects/zoom/pixel_zoom.h"

#include <algorithm>
#include <cmath>

#include "effects/zoom/zoom_sampling.h"

namespace {

constexpr double kHalfPi = 1.5707963267948966;

// The to-image is magnified 1/p times about its centre. The from-image is
// shrunk p * W + 1 times across and p * H + 1 times down at Crop 0 and keeps
// its size at Crop 1; W² and H² are whole frames added to keep its
// coordinates positive for the wrap.
ZoomGrid pixelZoomGrid(const FrameContext& frame, double crop) {
    const double p = frame.position;
    const double width = frame.width;
    const double height = frame.height;
    const double zoomX = 0.5 * p * width;
    const double zoomY = 0.5 * p * height;
    const double shrinkX = width * (zoomX + 0.5) / (p * width * crop + 1.0);
    const double shrinkY = height * (zoomY + 0.5) / (p * height * crop + 1.0);
    return ZoomGrid{
        .toColumns = {0.5 * width - zoomX, 2.0 * zoomX / width},
        .toRows = {0.5 * height - zoomY, 2.0 * zoomY / height},
        .fromColumns = {width * width + 0.5 * width - shrinkX, 2.0 * shrinkX / width},
        .fromRows = {height * height + 0.5 * height - shrinkY, 2.0 * shrinkY / height},
    };
}

// The blend amount v, 0 to 255: the position itself with "Mix Sin Mix" at 0,
// drawn towards a sine steepened 10 * M + 1 times as M grows.
int blendAmount(double p, double mixSinMix) {
    const double sine = std::sin(p * kHalfPi);
    const double curve = p + mixSinMix * (sine * (10.0 * mixSinMix + 1.0) - p);
    return static_cast<int>(255.0 * std::min(1.0, curve));
}

}  // namespace

void drawPixelZoom(const FrameContext& frame) {
    const ZoomGrid grid = pixelZoomGrid(frame, frame.parameters["crop"]);
    // Per pixel: the to-image is multiplied by the from-image's grey, lightened
    // by (255 - v)/256 towards white; the from-image is pulled towards that
    // product by v/256 and the result back towards the to-image by
    // (255 - v)/256. The fourth byte goes from the to-image towards the
    // from-image by v/256.
    const unsigned blend = blendAmount(frame.position, frame.parameters["mixSinMix"]);
    const unsigned toWeight = 255 - blend;
    drawZoomPair(frame, grid, [blend, toWeight](uint32_t from, uint32_t to) {
        const uint32_t fromEven = evenBytes(from);
        const uint32_t fromOdd = oddBytes(from);
        const uint32_t toEven = evenBytes(to);
        const uint32_t toOdd = oddBytes(to);
        const unsigned lightGrey = blendByte(greyOf(fromEven, fromOdd), 255, toWeight);
        const auto drawnPair = [&](uint32_t fromPair, uint32_t toPair) {
            const uint32_t products = toPair * lightGrey >> 8 & kBytePairMask;
            return blendBytePair(toPair, blendBytePair(fromPair, products, blend), toWeight);
        };
        const uint32_t drawnOdd =
            (drawnPair(fromOdd, toOdd) & kLowByteOfPair) | (blendBytePair(toOdd, fromOdd, blend) & kHighByteOfPair);
        return pixelOfPairs(drawnPair(fromEven, toEven), drawnOdd);
    });
}
