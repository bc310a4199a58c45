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
    const int fLastLine;
    const double fPartSize;   // source lines per part, not rounded
    const double fHalfPart;
    const int fPartLimit;     // an output part ends after fPartLimit + 1 lines or more
    const uint8_t* const fFromImage;
    const uint8_t* const fToImage;

    // Walk state. A sub-band shows source lines trunc(fBase + fOffset) as
    // fOffset climbs from 1 by fStep per output line.
    const uint8_t* fImage;
    int fPhase = 0;
    bool fFirstSubBand = true;
    int fLineCounter = 0;
    double fOffset = 1.0;
    double fBase = 0.0;
    double fStep;
    double fLocalPosition;  // the position in even parts, 1 - position in odd ones
};
