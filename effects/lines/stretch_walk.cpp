#include "effects/lines/stretch_walk.h"

#include <algorithm>

int stretchPartCount(float nrOfParts) {
    const float scaled = nrOfParts * 20.0f;
    const float count = scaled + 2.0f;
    return static_cast<int>(count);
}

StretchWalk::StretchWalk(int lineCount, int partCount, double position, const uint8_t* fromImage,
                         const uint8_t* toImage)
    : lastLine_(lineCount - 1),
      partSize_(static_cast<double>(lineCount) / partCount),
      halfPart_(partSize_ * 0.5),
      partLimit_(static_cast<int>(partSize_)),
      fromImage_(fromImage),
      toImage_(toImage),
      image_(toImage),
      step_(halfPart_ / (1.0 + position * halfPart_)),
      localPosition_(position) {}

StretchLine StretchWalk::next() {
    // Output parts are longer than the source parts they show, so the walk
    // can run past the last source line; it stays there. Capping before the
    // truncation gives the same line and keeps any reach within int.
    const double reach = std::min(base_ + offset_, static_cast<double>(lastLine_));
    const StretchLine shown{image_, static_cast<int>(reach)};

    ++lineCounter_;
    offset_ += step_;
    if (firstSubBand_) {
        // The first sub-band ends once its slice of the part has been shown.
        if (offset_ >= partSize_ - 1.0) {
            switchImage();
            firstSubBand_ = false;
            offset_ = 1.0;
            step_ = partSize_ / (1.0 + partSize_ * (1.0 - localPosition_));
        }
    } else if (lineCounter_ > partLimit_) {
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
    image_ = phase_ < 2 ? fromImage_ : toImage_;
    phase_ = (phase_ + 1) % 4;
}

// Each part starts its source slice a part size further on, and the local
// position flips, so the first sub-band of an odd part, which shows the
// from-image, shrinks as the position rises.
void StretchWalk::startPart() {
    firstSubBand_ = true;
    lineCounter_ = 0;
    offset_ = 1.0;
    localPosition_ = 1.0 - localPosition_;
    step_ = halfPart_ / (1.0 + localPosition_ * halfPart_);
    base_ += partSize_;
}
