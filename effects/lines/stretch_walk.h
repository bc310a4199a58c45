// The walk of the stretch transitions: which input and which of its lines each
// output line shows, when the frame is cut into parts and each part shows a
// squeezed slice of one input followed by a squeezed slice of the other.
#pragma once

#include <cstdint>

// Nr Of Parts 0 to 1 gives 2 to 22 parts; product and sum are rounded to
// single precision, so 0.35 gives 9 and 0.45 gives 11.
int stretchPartCount(float nrOfParts);

struct StretchLine {
    const uint8_t* image;  // the from-image or the to-image
    int sourceLine;        // 0 to lineCount - 1
};

// Walks the output lines 0 to lineCount - 1 in order; next() tells what the
// current output line shows and moves on to the following one.
class StretchWalk {
public:
    StretchWalk(int lineCount, int partCount, double position, const uint8_t* fromImage,
                const uint8_t* toImage);

    StretchLine next();

private:
    void switchImage();
    void startPart();

    // Per-frame constants.
    const int lastLine_;
    const double partSize_;   // source lines per part, not rounded
    const double halfPart_;
    const int partLimit_;     // an output part ends after partLimit_ + 1 lines or more
    const uint8_t* const fromImage_;
    const uint8_t* const toImage_;

    // Walk state. A sub-band shows source lines trunc(base_ + offset_) as
    // offset_ climbs from 1 by step_ per output line.
    const uint8_t* image_;
    int phase_ = 0;
    bool firstSubBand_ = true;
    int lineCounter_ = 0;
    double offset_ = 1.0;
    double base_ = 0.0;
    double step_;
    double localPosition_;  // the position in even parts, 1 - position in odd ones
};
