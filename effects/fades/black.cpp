#include "effects/fades/black.h"

#include "framework/pixels.h"

namespace {

// Channels 0 to 2 scaled by factor / 256; byte 3 of a 4-byte pixel is 0 between the ends.
template <int BytesPerPixel>
void scaleChannels(uint8_t* output, const uint8_t* source, size_t pixelCount, unsigned factor) {
    for (size_t pixel = 0; pixel < pixelCount; ++pixel) {
        const uint8_t* from = source + pixel * BytesPerPixel;
        uint8_t* to = output + pixel * BytesPerPixel;
        for (int channel = 0; channel < 3; ++channel) {
            to[channel] = static_cast<uint8_t>((from[channel] * factor) >> 8);
        }
        if constexpr (BytesPerPixel == 4) to[3] = 0;
    }
}

}  // namespace

void drawFadeThroughBlack(PlugObj&, const Frame& frame) {
    // Brightness falls from 252 to 0 towards the middle and rises again after it.
    const double position = frame.position;
    const unsigned factor = position < 0.5 ? static_cast<unsigned>((0.5 - position) * 510.0)
                                           : static_cast<unsigned>((position - 0.5) * 510.0);
    const uint8_t* source = position <= 0.5 ? frame.fromImage : frame.toImage;
    withPixelSize(frame.bytesPerPixel, [&](auto pixelSize) {
        scaleChannels<pixelSize()>(frame.output, source, frame.pixelCount(), factor);
    });
}
