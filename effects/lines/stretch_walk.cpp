#include "effects/lines/stretch_walk.h"

#include <algorithm>

int stretchPartCount(float nrOfParts) {
    const float scaled = nrOfParts * 20.0f;
    const float count = scaled + 2.0f;
    return static_cast<int>(count);
}

StretchWalk::StretchWalk(int lineCount, int partCount, double position, const uint8_t* fromImage,
                         const uint8_t* toImage)
    : fLastLine(lineCount - 1),
      fPartSize(static_cast<double>(lineCount) / partCount),
      fHalfPart(fPartSize * 0.5),
      fPartLimit(static_cast<int>(fPartSize)),
      fFromImage(fromImage),
      fToImage(toImage),
      fImage(toImage),
      fStep(fHalfPart / (1.0 + position * fHalfPart)),
      fLocalPosition(position) {}

StretchLine StretchWalk::next() {
    // Output parts are longer than the source parts they show, so the walk
    // can run past the last source line; it stays there. Capping before the
    // truncation gives the same line and keeps any reach within int.
    const double reach = std::min(fBase + fOffset, static_cast<double>(fLastLine));
    const StretchLine shown{fImage, static_cast<int>(reach)};

    ++fLineCounter;
    fOffset += fStep;
    if (fFirstSubBand) {
        // The first sub-band ends once its slice of the part has been shown.
        if (fOffset >= fPartSize - 1.0) {
            switchImage();
            fFirstSubBand = false;
            fOffset = 1.0;
            fStep = fPartSize / (1.0 + fPartSize * (1.0 - fLocalPosition));
        }
    } else if (fLineCounter > fPartLimit) {
        // The second sub-band fills the part up to its fixed output length;
        // tested only here, so it always gets at least one line.
        switchImage();
        startPart();
    }
    return shown;
}

// The image changes in the middle of every part and stays at every boundary,
// so the sub-bands run to, from | from, to | to, from | ...
void StretchWalk::switchImage() {
    fImage = fPhase < 2 ? fFromImage : fToImage;
    fPhase = (fPhase + 1) % 4;
}

// Each part starts its source slice a part size further on, and the local
// position flips, so the first sub-band of an odd part, which shows the
// from-image, shrinks as the position rises.
void StretchWalk::startPart() {
    fFirstSubBand = true;
    fLineCounter = 0;
    fOffset = 1.0;
    fLocalPosition = 1.0 - fLocalPosition;
    fStep = fHalfPart / (1.0 + fLocalPosition * fHalfPart);
    fBase += fPartSize;
}
