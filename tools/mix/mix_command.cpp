// qivxf mix A B: two clips joined by a transition plug-in, decoded and
// encoded with FFmpeg's libraries, the transition drawn through plugMain.
#include <csignal>
#include <cstdio>
#include <optional>
#include <stdexcept>

#include "tools/catalog.h"
#include "tools/mix/clip_info.h"
#include "tools/mix/media_writer.h"
#include "tools/mix/mix_command.h"
#include "tools/mix/mix_options.h"
#include "tools/mix/mix_timeline.h"
#include "tools/plugin_folder.h"
#include "tools/mix/sound_mix.h"
#include "tools/mix/video_source.h"
#include "tools/progress.h"
#include "tools/transition_drawer.h"

namespace {

constexpr bool kTwoInputs = false;  // one input only for a library without the multi-frame call

volatile std::sig_atomic_t stopSignal = 0;

void requestStop(int signal) { stopSignal = signal; }

// Ctrl-C and kill end the frame loop; the writer then removes its unfinished file.
class StopOnSignals {
public:
    StopOnSignals() {
        struct sigaction action{};
        action.sa_handler = requestStop;
        sigemptyset(&action.sa_mask);
        sigaction(SIGINT, &action, &fOldInterrupt);
        sigaction(SIGTERM, &action, &fOldTerminate);
    }
    ~StopOnSignals() {
        sigaction(SIGINT, &fOldInterrupt, nullptr);
        sigaction(SIGTERM, &fOldTerminate, nullptr);
    }
    StopOnSignals(const StopOnSignals&) = delete;
    StopOnSignals& operator=(const StopOnSignals&) = delete;

private:
    struct sigaction fOldInterrupt{};
    struct sigaction fOldTerminate{};
};

// The first clip's sound format, or the second's when only it has sound.
std::optional<SoundFormat> soundOf(const ClipInfo& first, const ClipInfo& second) {
    for (const ClipInfo* clip : {&first, &second}) {
        if (clip->hasSound) return SoundFormat{clip->sampleRate, clip->channels};
    }
    return std::nullopt;
}

void mix(const MixOptions& options) {
    const OpenPlugin opened = openPlugin(options.transition, pluginFolder(options.pluginFolder));
    const auto parameters = parameterValues(opened.info, options.settings);
    const ClipInfo first = probeClip(options.first);
    const ClipInfo second = probeClip(options.second);
    const MixTimeline timeline = planMix(first, second, options.duration, options.offset);
    const OutputShape shape{first.width, first.height, first.pixelAspect};

    const std::optional<SoundFormat> sound = soundOf(first, second);
    // From before the output file exists, so that a signal never leaves it behind.
    const StopOnSignals stopOnSignals;
    MediaWriter writer(options.output,
                       {shape.width, shape.height, shape.pixelAspect, timeline.frameRate, options.codec, options.crf},
                       sound);
    std::optional<SoundMix> soundMix;
    const int sampleRate = sound ? writer.sampleRate() : 0;
    if (sound) {
        soundMix.emplace(first, second, writer, timeline.sampleAt(timeline.transitionStart, sampleRate),
                         timeline.sampleAt(timeline.transitionStart + timeline.transitionFrames, sampleRate));
    }
    VideoSource firstVideo(first, shape);
    VideoSource secondVideo(second, shape);
    Progress progress(size_t(timeline.totalFrames));
    TransitionDrawer drawer(opened, shape.width, shape.height, VideoSource::kBytesPerPixel, parameters, kTwoInputs, progress);

    const int64_t transitionEnd = timeline.transitionStart + timeline.transitionFrames;
    for (int64_t frame = 0; frame < timeline.totalFrames; ++frame) {
        if (stopSignal != 0) throw std::runtime_error("stopped; \"" + options.output + "\" not written");
        const double secondsInSecond = timeline.secondsAt(frame - timeline.transitionStart);
        if (frame < timeline.transitionStart) {
            writer.writePicture(firstVideo.frameAt(timeline.secondsAt(frame)));
        } else if (frame < transitionEnd) {
            const int64_t step = frame - timeline.transitionStart;
            writer.writePicture(drawer.draw(firstVideo.frameAt(timeline.secondsAt(frame)),
                                            secondVideo.frameAt(secondsInSecond), timeline.crossFadeAt(step)));
        } else {
            writer.writePicture(secondVideo.frameAt(secondsInSecond));
        }
        if (soundMix) soundMix->writeUntil(timeline.sampleAt(frame + 1, sampleRate), frame + 1 == timeline.totalFrames);
        progress.advance();
    }
    writer.finish();
}

}  // namespace

void runMix(const std::vector<std::string>& arguments) {
    // FFmpeg's libraries report through the tool's own one-line errors.
    av_log_set_level(AV_LOG_FATAL);
    const MixOptions options = parseMixOptions(arguments);
    if (options.help) std::fputs(mixUsageText(), stdout);
    else mix(options);
}
