#include "effects/fades/light_flash.h"

#include <cstdlib>

#include "framework/bytemap.h"
#include "framework/pixels.h"

void drawLightFlash(const FrameContext& frame) {
    const unsigned mixStep = frame.mixStep;
    // The gain g = 510 - |2m - 255| (257 to 509) is a triangle over the fader.
    // (t * g) >> 8 equals t + ((t * (g - 256)) >> 8), as t * 256 is a whole
    // multiple of 256; the second form stays within 16 bits, which keeps the
    // vector lanes narrow. Byte 3 of a 4-byte pixel gets no gain.
    const int gain = 510 - std::abs(2 * frame.mixStep - 255);
    const auto boost = static_cast<uint8_t>(gain - 256);
    const ChannelLanes boostLane = channelLanes(frame.bytesPerPixel, boost, 0);
    mapFrameBytes(frame.output, frame.fromImage, frame.toImage, frame.frameBytes,
                  [mixStep, boostLane](uint8_t a, uint8_t b, size_t lane) {
                      const uint16_t faded = blendByte(a, b, mixStep);
                      const auto boosted = static_cast<uint16_t>(faded * boostLane[lane]);
                      const auto bright = static_cast<uint16_t>(faded + (boosted >> 8));
                      return static_cast<uint8_t>(bright < 255 ? bright : 255);
                  });
}
