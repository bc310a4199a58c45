#include "effects/distortion/back_time.h"

#include <cstring>

#include "framework/bytemap.h"
#include "framework/row_scheduler.h"
#include "framework/pixels.h"

void drawRowPairBlend(const FrameContext& frame) {
    const int mixStep = frame.mixStep;
    const size_t rowBytes = frame.rowBytes;
    // Each pair reads its two rows of the from-image and writes the same two
    // rows of the output: the upper row is blended (in place when the caller
    // passes the from-image as the output) while the lower one is still
    // unwritten, then copied down. So pairs may run on any thread.
    parallelRows(frame.height / 2, [&](int pair) {
        const size_t upper = static_cast<size_t>(2 * pair) * rowBytes;
        const size_t lower = upper + rowBytes;
        mapBytes(frame.output + upper, frame.fromImage + upper, frame.fromImage + lower, rowBytes,
                 [mixStep](uint8_t a, uint8_t b, size_t) { return blendByte(a, b, mixStep); });
        std::memcpy(frame.output + lower, frame.output + upper, rowBytes);
    });
}
