#include "effects/wipes/circle_wipe.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "framework/row_scheduler.h"

// A pixel at whole distances (dx, dy) from the centre is in the disc when
// trunc(sqrt(dx^2 + dy^2)) < r. With r a whole number that is sqrt(s) < r,
// that is s < r^2; a double root is correctly rounded, so the root itself never
// rounds across r while s fits the 32-bit sum the picture is defined with. The
// disc is therefore drawn as one run of columns per row, found from r^2 - dy^2
// with one integer root, and every pixel comes out as with a root per pixel.
// Larger frames get the exact integer disc, where a 32-bit sum would overflow.

namespace {

// r = (t * R) >> 8 with t = trunc(256 p) and R = trunc(1.2 * the larger side),
// the product taken in single precision. 64 bits keep t * R from overflowing.
int64_t discRadius(const FrameContext& frame) {
    const float largerSide = static_cast<float>(std::max(frame.width, frame.height));
    const auto finalRadius = static_cast<int64_t>(largerSide * 1.2f);
    const auto t = static_cast<int64_t>(256.0 * frame.position);
    return (t * finalRadius) >> 8;
}

// The largest h with h * h < bound, for bound > 0: the double root of
// bound - 1, corrected where it was rounded up or down by a step.
int64_t largestRootBelow(int64_t bound) {
    auto root = static_cast<int64_t>(std::sqrt(static_cast<double>(bound - 1)));
    while (root * root >= bound) --root;
    while ((root + 1) * (root + 1) < bound) ++root;
    return root;
}

// Copies bytes [begin, end) of a row; the output may be the source itself.
void copyRun(uint8_t* outputRow, const uint8_t* sourceRow, size_t begin, size_t end) {
    if (end > begin) std::memmove(outputRow + begin, sourceRow + begin, end - begin);
}

}  // namespace

void drawCircleWipe(const FrameContext& frame) {
    const int64_t radius = discRadius(frame);
    const int64_t radiusSquared = radius * radius;
    const int64_t centreColumn = frame.width / 2;
    const int64_t centreRow = frame.height / 2;
    const auto pixelBytes = static_cast<size_t>(frame.bytesPerPixel);

    // Every byte is copied from the same place of one input, so the output
    // may be one of the inputs, and rows are independent.
    parallelRows(frame.height, [&](int row) {
        const int64_t rowOffset = row - centreRow;
        const int64_t bound = radiusSquared - rowOffset * rowOffset;
        int64_t discBegin = 0;
        int64_t discEnd = 0;
        if (bound > 0) {
            const int64_t halfWidth = largestRootBelow(bound);
            discBegin = std::max<int64_t>(0, centreColumn - halfWidth);
            discEnd = std::max(discBegin, std::min<int64_t>(frame.width, centreColumn + halfWidth + 1));
        }
        const size_t start = static_cast<size_t>(row) * frame.rowBytes;
        const size_t discFirstByte = static_cast<size_t>(discBegin) * pixelBytes;
        const size_t discEndByte = static_cast<size_t>(discEnd) * pixelBytes;
        uint8_t* outputRow = frame.output + start;
        copyRun(outputRow, frame.fromImage + start, 0, discFirstByte);
        copyRun(outputRow, frame.toImage + start, discFirstByte, discEndByte);
        copyRun(outputRow, frame.fromImage + start, discEndByte, frame.rowBytes);
    });
}
