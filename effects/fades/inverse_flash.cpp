#include "effects/fades/inverse_flash.h"

#include <cstdlib>

#include "framework/bytemap.h"
#include "framework/pixels.h"

namespace {

// Mix steps 49 to 207 show the negative; 1 to 48 and 208 to 254 plain colours.
bool inNegativeZone(int mixStep) { return std::abs(mixStep - 128) < 80; }

// 255 - ceil(v / 2): inverted at half contrast, so 0 becomes 255 and 255 becomes 127.
// ceil(v / 2) is taken as (v >> 1) + (v & 1), which stays within a byte (v + 1
// does not), so vector code works on bytes.
inline uint8_t paleNegative(uint8_t value) {
    return static_cast<uint8_t>(255 - ((value >> 1) + (value & 1)));
}

// The bits of `chosen` where mask is set, the bits of `other` elsewhere.
inline uint8_t pick(uint8_t mask, uint8_t chosen, uint8_t other) {
    return static_cast<uint8_t>((chosen & mask) | (other & ~mask));
}

}  // namespace

void drawInverseFlash(const FrameContext& frame) {
    const unsigned mixStep = frame.mixStep;
    if (!inNegativeZone(frame.mixStep)) {
        mapFrameBytes(frame.output, frame.fromImage, frame.toImage, frame.frameBytes,
                      [mixStep](uint8_t a, uint8_t b, size_t) { return blendByte(a, b, mixStep); });
        return;
    }
    // Byte 3 of a 4-byte pixel is blended as it is, in this zone too; a mask
    // per lane keeps the loop the same for every byte.
    const ChannelLanes negateLane = channelLanes(frame.bytesPerPixel, 0xFF, 0x00);
    mapFrameBytes(frame.output, frame.fromImage, frame.toImage, frame.frameBytes,
                  [mixStep, negateLane](uint8_t a, uint8_t b, size_t lane) {
                      const uint8_t mask = negateLane[lane];
                      return blendByte(pick(mask, paleNegative(a), a), pick(mask, paleNegative(b), b),
                                       mixStep);
                  });
}
