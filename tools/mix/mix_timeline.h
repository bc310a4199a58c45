// Where the transition falls, in frames of the output (the first clip's
// frame rate): the first clip plays, the transition runs over its last
// `duration` seconds (or from `offset`) while the second starts, then the
// second plays to its end, so the output lasts len(A) + len(B) - duration.
#pragma once

#include <cstdint>
#include <optional>

#include "tools/mix/clip_info.h"

struct MixTimeline {
    AVRational frameRate;
    int64_t transitionStart;   // index of the first frame of the transition
    int64_t transitionFrames;  // frames drawn by the plug-in
    int64_t totalFrames;

    double secondsAt(int64_t frame) const { return double(frame) * av_q2d(av_inv_q(frameRate)); }
    // Index of the first sample at or after the start of this frame.
    int64_t sampleAt(int64_t frame, int sampleRate) const;
    // Cross Fade of transition frame `step`: 0 on the first, 1 on the last.
    float crossFadeAt(int64_t step) const;
};

// A still lasts as long as it is needed: the first one up to the end of the
// transition, the second one the transition only. Throws std::runtime_error
// when the transition does not fit into a clip or is shorter than a frame.
MixTimeline planMix(const ClipInfo& first, const ClipInfo& second, double duration, std::optional<double> offset);
