/*
 * Turns a clip's decoded video into pictures at requested times, each converted to BGR0 and
 * fitted, centred, into a black frame of the output's size. frameAt moves frames through two
 * slots: fNext holds the decoded frame ahead, and fLatest holds the one whose time has come. A
 * frame's start comes from its timestamp measured from the first timestamp seen, or from its
 * decode index and the clip's frame rate when it has none. Conversion runs only when fLatest
 * changes, and the scaler and bars are remade only when the source size changes.
 */
#include "tools/mix/video_source.h"

#include <algorithm>
#include <stdexcept>

namespace {

constexpr AVPixelFormat kPluginFormat = AV_PIX_FMT_BGR0;
// Full-resolution chroma for the plug-ins' RGB. Accurate rounding on top of
// it takes swscale's plain C path: four times the time of decoding a 1080p
// frame, against a tenth without it.
constexpr int kScaling = SWS_BICUBIC | SWS_FULL_CHR_H_INT;

struct Fit {
    int width;
    int height;
};

// The largest size with the source's display aspect that fits the output,
// in output pixels, computed in integers so that an input of the output's
// own size and aspect maps one to one.
Fit fitInto(int width, int height, AVRational aspect, const OutputShape& shape) {
    // The fitted width is the output height times the source's display aspect, divided by the
    // output pixel aspect; comparing across with shape.width times down tells whether that width
    // fits. Example: a 1920x1080 source with aspect 1:1 into square-pixel 1280x720 gives across =
    // 1382400 and down = 1080, and 1382400 <= 1280 * 1080, so width = (1382400 + 540) / 1080 =
    // 1280.
    const int64_t across = int64_t(shape.height) * width * aspect.num * shape.pixelAspect.den;
    const int64_t down = int64_t(height) * aspect.den * shape.pixelAspect.num;
    if (across <= int64_t(shape.width) * down) {
        return {std::max(1, int((across + down / 2) / down)), shape.height};
    }
    // Otherwise the width fills the frame and the height is the output width divided by the
    // display aspect, rounded in the same way; std::max keeps each side at least one pixel.
    const int64_t tall = int64_t(shape.width) * height * aspect.den * shape.pixelAspect.num;
    const int64_t wide = int64_t(width) * aspect.num * shape.pixelAspect.den;
    return {shape.width, std::max(1, int((tall + wide / 2) / wide))};
}

}  // namespace

VideoSource::VideoSource(const ClipInfo& clip, const OutputShape& shape)
    : fClip(clip), fShape(shape), fHalfFrame(0.5 / av_q2d(clip.frameRate)), fDecoder(clip.path, AVMEDIA_TYPE_VIDEO),
      fPicture(shape.width, shape.height, kBytesPerPixel) {
    // The first frame is decoded here, so the first frameAt has a frame to move into fLatest; a
    // clip without any frame is refused at construction.
    fHasNext = advance();
    if (!fHasNext) throw std::runtime_error("\"" + clip.path + "\" has no video frames to decode");
}

bool VideoSource::advance() {
    if (!fDecoder.next(*fNext)) return false;
    fNextStart = startOf(*fNext);
    return true;
}

double VideoSource::startOf(const AVFrame& frame) {
    const int64_t timestamp = frame.best_effort_timestamp;
    const int64_t index = fFramesDecoded++;
    // Without a timestamp, the decode index and the frame rate give the start: index 50 at 25
    // frames per second starts at 2 seconds.
    if (timestamp == AV_NOPTS_VALUE) return double(index) / av_q2d(fClip.frameRate);
    // Timestamps are measured from the first one seen, so a stream whose timestamps do not begin
    // at zero still starts at 0 seconds.
    if (fFirstTimestamp == AV_NOPTS_VALUE) fFirstTimestamp = timestamp;
    return double(timestamp - fFirstTimestamp) * av_q2d(fDecoder.stream().time_base);
}

const Picture& VideoSource::frameAt(double seconds) {
    // The first frame is always taken; after that a frame is taken while the next one starts no
    // later than half a frame after `seconds`. At 25 fps with seconds = 1.0, a next frame starting
    // at 1.02 is taken and one starting at 1.04 is not.
    while (fHasNext && (!fHasLatest || fNextStart <= seconds + fHalfFrame)) {
        // av_frame_move_ref needs an empty destination, so fLatest is released first, and fNext is
        // left empty for advance to fill.
        av_frame_unref(fLatest.get());
        av_frame_move_ref(fLatest.get(), fNext.get());
        fHasLatest = true;
        fLatestShown = false;
        fHasNext = advance();
    }
    // When several requested times land on the same frame, the picture converted the first time is
    // returned again.
    if (!fLatestShown) {
        convert(*fLatest);
        fLatestShown = true;
    }
    return fPicture;
}

void VideoSource::convert(const AVFrame& frame) {
    // A scaler is made for the first frame and again whenever the decoded size changes, since a
    // swscale context is fixed to one source size.
    if (frame.width != fFittedFor[0] || frame.height != fFittedFor[1] || !fScaler) {
        const Fit fit = fitInto(frame.width, frame.height, fClip.pixelAspect, fShape);
        // The fitted picture is centred: each offset is half the leftover width or height, rounded
        // down.
        fFitTarget = fPicture.pixel((fShape.width - fit.width) / 2, (fShape.height - fit.height) / 2);
        // Zeroing the whole picture paints the bars black and clears what a fit for an earlier
        // size left outside the new area.
        std::fill(fPicture.bytes.begin(), fPicture.bytes.end(), 0);
        fScaler.reset(sws_getContext(frame.width, frame.height, AVPixelFormat(frame.format), fit.width,
                                     fit.height, kPluginFormat, kScaling, nullptr, nullptr, nullptr));
        if (!fScaler) throw std::runtime_error("cannot convert the pictures of \"" + fClip.path + "\"");
        // An unspecified colour space falls back to swscale's default coefficients, and the source
        // range follows the frame's color_range. The output is full range, with brightness 0 and
        // contrast and saturation at 1 << 16.
        const int colourSpace = frame.colorspace == AVCOL_SPC_UNSPECIFIED ? SWS_CS_DEFAULT : int(frame.colorspace);
        const int* coefficients = sws_getCoefficients(colourSpace);
        sws_setColorspaceDetails(fScaler.get(), coefficients, frame.color_range == AVCOL_RANGE_JPEG,
                                 sws_getCoefficients(SWS_CS_DEFAULT), 1, 0, 1 << 16, 1 << 16);
        fFittedFor[0] = frame.width;
        fFittedFor[1] = frame.height;
    }
    // Only the first plane is written, starting at the fitted top left, with the whole output row
    // as stride, so each scaled row lands inside the larger frame and the bars stay untouched.
    uint8_t* target[4] = {fFitTarget, nullptr, nullptr, nullptr};
    const int targetStride[4] = {fShape.width * kBytesPerPixel, 0, 0, 0};
    sws_scale(fScaler.get(), frame.data, frame.linesize, 0, frame.height, target, targetStride);
}
