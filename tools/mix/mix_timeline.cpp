/*
 * Converts the clips' lengths and the requested duration and offset into frame counts at the first
 * clip's frame rate. It also maps output frames to sample positions and cross-fade values for the
 * frame loop and the sound mix.
 */
#include "tools/mix/mix_timeline.h"

#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <string>

extern "C" {
#include <libavutil/mathematics.h>
}

namespace {

std::string secondsText(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%g s", seconds);
    return text;
}

}  // namespace

int64_t MixTimeline::sampleAt(int64_t frame, int sampleRate) const {
    // Computes frame × sampleRate × den / num, rounded up. At 30000/1001 fps and 48000 Hz, frame 1
    // gives 1601.6, which becomes 1602.
    return av_rescale_rnd(frame, int64_t(sampleRate) * frameRate.den, frameRate.num, AV_ROUND_UP);
}

float MixTimeline::crossFadeAt(int64_t step) const {
    // With 25 frames, step 12 gives 0.5 and step 24 gives 1. A one-frame transition returns 1 to
    // avoid dividing by zero.
    return transitionFrames > 1 ? float(double(step) / double(transitionFrames - 1)) : 1.0f;
}

MixTimeline planMix(const ClipInfo& first, const ClipInfo& second, double duration, std::optional<double> offset) {
    const AVRational rate = first.frameRate;
    // Rounds to the nearest frame: 1 s at 25 fps is 25 frames, and 0.01 s is 0, which throws
    // below.
    const auto framesIn = [rate](double seconds) { return int64_t(std::llround(seconds * av_q2d(rate))); };
    MixTimeline timeline{rate, 0, framesIn(duration), 0};
    if (timeline.transitionFrames < 1) {
        throw std::runtime_error("--duration " + secondsText(duration) + " is shorter than one frame of \"" +
                                 first.path + "\"");
    }
    const int64_t offsetFrames = offset ? framesIn(*offset) : 0;
    // A still first clip lasts exactly up to the end of the transition. Without --offset,
    // offsetFrames is 0, so the transition starts at frame 0.
    const int64_t firstFrames = first.still ? offsetFrames + timeline.transitionFrames : framesIn(first.seconds);
    const int64_t secondFrames = second.still ? timeline.transitionFrames : framesIn(second.seconds);
    for (const ClipInfo* clip : {&first, &second}) {
        if (timeline.transitionFrames > (clip == &first ? firstFrames : secondFrames)) {
            throw std::runtime_error("--duration " + secondsText(duration) + " is longer than \"" + clip->path +
                                     "\" (" + secondsText(clip->seconds) + ")");
        }
    }
    // For example, A at 10 s and 25 fps has 250 frames; a 1 s transition starts at frame 225.
    timeline.transitionStart = offset ? offsetFrames : firstFrames - timeline.transitionFrames;
    // Without --offset the sum equals firstFrames, so only an offset reaches the throw and *offset
    // is set.
    if (timeline.transitionStart + timeline.transitionFrames > firstFrames) {
        throw std::runtime_error("--offset " + secondsText(*offset) + " and --duration " + secondsText(duration) +
                                 " go past the end of \"" + first.path + "\" (" + secondsText(first.seconds) + ")");
    }
    // Continuing the example, B at 5 s adds 125 frames, giving 350 frames, which is 14 s = 10 + 5
    // − 1.
    timeline.totalFrames = timeline.transitionStart + secondFrames;
    return timeline;
}
