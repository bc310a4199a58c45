#include "effects/distortion/pixel_zoom.h"

#include <algorithm>
#include <cmath>

#include "effects/zoom_sampling.h"

namespace {

constexpr int kCrop = 3;
constexpr int kMixSinMix = 5;  // "Sin Mix" (4) is shown to the host but draws nothing
constexpr double kHalfPi = 1.5707963267948966;

// The to-image is magnified 1/p times about its centre. The from-image is
// shrunk p * W + 1 times across and p * H + 1 times down at Crop 0 and keeps
// its size at Crop 1; W² and H² are whole frames added to keep its
// coordinates positive for the wrap.
ZoomGrid pixelZoomGrid(const Frame& frame, double crop) {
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

void drawPixelZoom(PlugObj& instance, const Frame& frame) {
    const ZoomGrid grid = pixelZoomGrid(frame, instance.param(kCrop));
    // Per pixel: the to-image is multiplied by the from-image's grey, lightened
    // by (255 - v)/256 towards white; the from-image is pulled towards that
    // product by v/256 and the result back towards the to-image by
    // (255 - v)/256. The fourth byte goes from the to-image towards the
    // from-image by v/256.
    const int blend = blendAmount(frame.position, instance.param(kMixSinMix));
    const int toWeight = 255 - blend;
    drawZoomPair(instance, frame, grid,
                 [blend, toWeight](auto pixelSize, const uint8_t* from, const uint8_t* to, uint8_t* out) {
                     const int grey = (from[0] + from[1] + from[2]) / 3;
                     const int lightGrey = blendByte(grey, 255, toWeight);
                     for (int channel = 0; channel < 3; ++channel) {
                         const int product = (to[channel] * lightGrey) >> 8;
                         const int pulled = blendByte(from[channel], product, blend);
                         out[channel] = blendByte(to[channel], pulled, toWeight);
                     }
                     if constexpr (pixelSize == 4) out[3] = blendByte(to[3], from[3], blend);
                 });
}
