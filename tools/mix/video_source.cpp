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
    const int64_t across = int64_t(shape.height) * width * aspect.num * shape.pixelAspect.den;
    const int64_t down = int64_t(height) * aspect.den * shape.pixelAspect.num;
    if (across <= int64_t(shape.width) * down) {
        return {std::max(1, int((across + down / 2) / down)), shape.height};
    }
    const int64_t tall = int64_t(shape.width) * height * aspect.den * shape.pixelAspect.num;
    const int64_t wide = int64_t(width) * aspect.num * shape.pixelAspect.den;
    return {shape.width, std::max(1, int((tall + wide / 2) / wide))};
}

}  // namespace

VideoSource::VideoSource(const ClipInfo& clip, const OutputShape& shape)
    : clip_(clip), shape_(shape), halfFrame_(0.5 / av_q2d(clip.frameRate)), decoder_(clip.path, AVMEDIA_TYPE_VIDEO),
      picture_(shape.width, shape.height, kBytesPerPixel) {
    hasNext_ = advance();
    if (!hasNext_) throw std::runtime_error("\"" + clip.path + "\" has no video frames to decode");
}

bool VideoSource::advance() {
    if (!decoder_.next(*next_)) return false;
    nextStart_ = startOf(*next_);
    return true;
}

double VideoSource::startOf(const AVFrame& frame) {
    const int64_t timestamp = frame.best_effort_timestamp;
    const int64_t index = framesDecoded_++;
    if (timestamp == AV_NOPTS_VALUE) return double(index) / av_q2d(clip_.frameRate);
    if (firstTimestamp_ == AV_NOPTS_VALUE) firstTimestamp_ = timestamp;
    return double(timestamp - firstTimestamp_) * av_q2d(decoder_.stream().time_base);
}

const Picture& VideoSource::frameAt(double seconds) {
    while (hasNext_ && (!hasLatest_ || nextStart_ <= seconds + halfFrame_)) {
        av_frame_unref(latest_.get());
        av_frame_move_ref(latest_.get(), next_.get());
        hasLatest_ = true;
        latestShown_ = false;
        hasNext_ = advance();
    }
    if (!latestShown_) {
        convert(*latest_);
        latestShown_ = true;
    }
    return picture_;
}

void VideoSource::convert(const AVFrame& frame) {
    if (frame.width != fittedFor_[0] || frame.height != fittedFor_[1] || !scaler_) {
        const Fit fit = fitInto(frame.width, frame.height, clip_.pixelAspect, shape_);
        fitTarget_ = picture_.pixel((shape_.width - fit.width) / 2, (shape_.height - fit.height) / 2);
        std::fill(picture_.bytes.begin(), picture_.bytes.end(), 0);
        scaler_.reset(sws_getContext(frame.width, frame.height, AVPixelFormat(frame.format), fit.width,
                                     fit.height, kPluginFormat, kScaling, nullptr, nullptr, nullptr));
        if (!scaler_) throw std::runtime_error("cannot convert the pictures of \"" + clip_.path + "\"");
        const int colourSpace = frame.colorspace == AVCOL_SPC_UNSPECIFIED ? SWS_CS_DEFAULT : int(frame.colorspace);
        const int* coefficients = sws_getCoefficients(colourSpace);
        sws_setColorspaceDetails(scaler_.get(), coefficients, frame.color_range == AVCOL_RANGE_JPEG,
                                 sws_getCoefficients(SWS_CS_DEFAULT), 1, 0, 1 << 16, 1 << 16);
        fittedFor_[0] = frame.width;
        fittedFor_[1] = frame.height;
    }
    uint8_t* target[4] = {fitTarget_, nullptr, nullptr, nullptr};
    const int targetStride[4] = {shape_.width * kBytesPerPixel, 0, 0, 0};
    sws_scale(scaler_.get(), frame.data, frame.linesize, 0, frame.height, target, targetStride);
}
