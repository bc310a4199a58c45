#include "effects/lines/bands.h"

#include <algorithm>
#include <cstring>

#include "framework/row_scheduler.h"

namespace {

// The frame seen as lines: a line is a row for row bands and a column for
// column bands; positions count along a line.
struct LineGeometry {
    BandLines lines;
    size_t lineCount;     // across the bands (C)
    size_t lineLength;    // along a line (A)
    size_t rowBytes;
    size_t bytesPerPixel;

    size_t lineStep() const { return lines == BandLines::Rows ? rowBytes : bytesPerPixel; }
    size_t positionStep() const { return lines == BandLines::Rows ? bytesPerPixel : rowBytes; }
};

LineGeometry geometryOf(const FrameContext& frame, BandLines lines) {
    const size_t width = static_cast<size_t>(frame.width);
    const size_t height = static_cast<size_t>(frame.height);
    const bool rows = lines == BandLines::Rows;
    return {lines, rows ? height : width, rows ? width : height, frame.rowBytes,
            static_cast<size_t>(frame.bytesPerPixel)};
}

// The product and the sum are each rounded to single precision: the stored
// values just below 0.35, 0.45 and 0.95 so give exactly 7, 9 and 19 before
// the 1 is added, and one band more than exact arithmetic would.
int bandCount(float bandParameter) {
    const float scaled = bandParameter * 20.0f;
    const float count = scaled + 1.0f;
    return static_cast<int>(count);
}

// Every band spans one line more than the line count divided by the band
// count, so the last band is short and fewer bands than counted may appear.
size_t bandRunOf(size_t lineCount, int bands) {
    return static_cast<size_t>(static_cast<double>(lineCount) / bands) + 1;
}

// The last position of a line that shows the leading image: never below 0,
// never past the end of the line.
size_t splitAt(double share, size_t lineLength) {
    return std::min(static_cast<size_t>(share * static_cast<double>(lineLength)), lineLength - 1);
}

// What every line of a band of one parity shows: positions 0 to split come
// from the leading image, the rest from the trailing one. Start positions are
// where the two runs begin in their source lines.
struct BandSide {
    const uint8_t* lead;
    size_t leadStart;
    const uint8_t* trail;
    size_t trailStart;
    size_t split;
};

// Reveal shows both images where they stand. Push shows the far end of the
// entering image and the start of the leaving one, shifted past the split.
BandSide sideOf(const uint8_t* lead, const uint8_t* trail, size_t split, size_t lineLength,
                BandMotion motion) {
    if (motion == BandMotion::Push) return {lead, lineLength - 1 - split, trail, 0, split};
    return {lead, 0, trail, split + 1, split};
}

// A rectangle of the frame: some consecutive lines over some consecutive
// positions.
struct Block {
    size_t firstLine;
    size_t lines;
    size_t firstPosition;
    size_t positions;
};

// Rows [first, end) of the frame in memory, whichever way the bands run.
struct MemoryRows {
    size_t first;
    size_t end;
};

// Copies the part of a block that lies in `drawn` from the source, whose
// lines are read from sourcePosition on. In memory the block is a run of rows
// with equal spans: one row per line for row bands, one row per position for
// column bands.
void copyBlock(uint8_t* canvas, const uint8_t* source, const LineGeometry& geometry, const Block& block,
               size_t sourcePosition, MemoryRows drawn) {
    if (block.positions == 0) return;
    const bool rows = geometry.lines == BandLines::Rows;
    const size_t firstRow = rows ? block.firstLine : block.firstPosition;
    const size_t endRow = firstRow + (rows ? block.lines : block.positions);
    const size_t span = (rows ? block.positions : block.lines) * geometry.bytesPerPixel;
    const size_t lineOffset = block.firstLine * geometry.lineStep();
    uint8_t* out = canvas + lineOffset + block.firstPosition * geometry.positionStep();
    const uint8_t* in = source + lineOffset + sourcePosition * geometry.positionStep();
    for (size_t row = std::max(firstRow, drawn.first); row < std::min(endRow, drawn.end); ++row) {
        const size_t offset = (row - firstRow) * geometry.rowBytes;
        std::memcpy(out + offset, in + offset, span);
    }
}

void drawBand(uint8_t* canvas, const LineGeometry& geometry, const BandSide& side, size_t firstLine,
              size_t lines, MemoryRows drawn) {
    const size_t leadLength = side.split + 1;
    copyBlock(canvas, side.lead, geometry, {firstLine, lines, 0, leadLength}, side.leadStart, drawn);
    copyBlock(canvas, side.trail, geometry,
              {firstLine, lines, leadLength, geometry.lineLength - leadLength}, side.trailStart, drawn);
}

}  // namespace

void drawBands(const FrameContext& frame, float bandParameter, BandLines lines, BandMotion motion) {
    const LineGeometry geometry = geometryOf(frame, lines);
    const size_t bandRun = bandRunOf(geometry.lineCount, bandCount(bandParameter));
    const size_t length = geometry.lineLength;
    const BandSide even =
        sideOf(frame.toImage, frame.fromImage, splitAt(frame.position, length), length, motion);
    const BandSide odd =
        sideOf(frame.fromImage, frame.toImage, splitAt(1.0 - frame.position, length), length, motion);

    // The output is never an input (the definitions say so): push reads
    // other pixels than it writes, and block copies must not overlap their
    // source. Each range of memory rows gets the parts of all bands in it.
    uint8_t* canvas = frame.output;
    parallelRowRanges(frame.height, [&](int firstRow, int endRow) {
        const MemoryRows drawn{static_cast<size_t>(firstRow), static_cast<size_t>(endRow)};
        bool oddBand = false;
        for (size_t firstLine = 0; firstLine < geometry.lineCount; firstLine += bandRun) {
            const size_t lineCount = std::min(bandRun, geometry.lineCount - firstLine);
            drawBand(canvas, geometry, oddBand ? odd : even, firstLine, lineCount, drawn);
            oddBand = !oddBand;
        }
    });
}
