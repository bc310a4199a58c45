#include "effects/fades/black.h"

#include "framework/pixels.h"
#include "framework/row_scheduler.h"

namespace {

// Bytes of a pixel row pattern that repeats for both pixel sizes, and fills
// whole vectors of every width.
constexpr size_t kWeightPeriod = 192;

inline void scaleBytes(uint8_t* output, const uint8_t* source, const uint16_t* weights, size_t count) {
    for (size_t byte = 0; byte < count; ++byte) {
        output[byte] = static_cast<uint8_t>((source[byte] * weights[byte]) >> 8);
    }
}

// Every byte times its channel's weight / 256: the factor for channels 0 to 2,
// and 0 for byte 3 of a 4-byte pixel, which so comes out 0 between the ends.
// The weights repeat every kWeightPeriod bytes, a multiple of both pixel sizes,
// so the frame is one byte stream and each block is one straight run of vector
// multiplies with a fixed weight vector, whichever the pixel size.
template <int BytesPerPixel>
void scaleChannels(uint8_t* output, const uint8_t* source, size_t byteCount, unsigned factor) {
    uint16_t weights[kWeightPeriod];
    for (size_t byte = 0; byte < kWeightPeriod; ++byte) {
        weights[byte] = static_cast<uint16_t>(byte % BytesPerPixel == 3 ? 0 : factor);
    }
    size_t start = 0;
    for (; start + kWeightPeriod <= byteCount; start += kWeightPeriod) {
        scaleBytes(output + start, source + start, weights, kWeightPeriod);
    }
    scaleBytes(output + start, source + start, weights, byteCount - start);
}

}  // namespace

void drawFadeThroughBlack(const FrameContext& frame) {
    // Brightness falls from 252 to 0 towards the middle and rises again after it.
    const double position = frame.position;
    const unsigned factor = position < 0.5 ? static_cast<unsigned>((0.5 - position) * 510.0)
                                           : static_cast<unsigned>((position - 0.5) * 510.0);
    const uint8_t* source = position <= 0.5 ? frame.fromImage : frame.toImage;
    // Whole rows start on a pixel, so each range's weights line up as the
    // frame's do.
    withPixelSize(frame.bytesPerPixel, [&](auto pixelSize) {
        parallelRowRanges(frame.height, [&](int firstRow, int endRow) {
            const size_t start = static_cast<size_t>(firstRow) * frame.rowBytes;
            const size_t byteCount = static_cast<size_t>(endRow - firstRow) * frame.rowBytes;
            scaleChannels<pixelSize()>(frame.output + start, source + start, byteCount, factor);
        });
    });
}
