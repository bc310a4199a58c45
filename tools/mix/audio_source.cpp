#include "tools/mix/audio_source.h"

#include <algorithm>
#include <new>

namespace {

constexpr AVSampleFormat kMixFormat = AV_SAMPLE_FMT_FLTP;

}  // namespace

AudioSource::AudioSource(const std::string& path, int sampleRate, const AVChannelLayout& layout)
    : decoder_(path, AVMEDIA_TYPE_AUDIO), channels_(layout.nb_channels) {
    const AVCodecContext& codec = decoder_.codec();
    AVChannelLayout sourceLayout{};
    if (codec.ch_layout.order == AV_CHANNEL_ORDER_UNSPEC) {
        av_channel_layout_default(&sourceLayout, codec.ch_layout.nb_channels);
    } else {
        ffmpeg::check(av_channel_layout_copy(&sourceLayout, &codec.ch_layout), "\"" + path + "\"");
    }
    SwrContext* resampler = nullptr;
    // FFmpeg 5.1 declares the layouts without const; it only reads them.
    const int made = swr_alloc_set_opts2(&resampler, const_cast<AVChannelLayout*>(&layout), kMixFormat, sampleRate, &sourceLayout,
                                         codec.sample_fmt, codec.sample_rate, 0, nullptr);
    av_channel_layout_uninit(&sourceLayout);
    ffmpeg::check(made, "cannot convert the sound of \"" + path + "\"");
    resampler_.reset(resampler);
    ffmpeg::check(swr_init(resampler), "cannot convert the sound of \"" + path + "\"");
    queue_.reset(av_audio_fifo_alloc(kMixFormat, channels_, sampleRate));
    if (!queue_) throw std::bad_alloc();
    converted_.resize(size_t(channels_));
    convertedPlanes_.resize(size_t(channels_));
}

bool AudioSource::convertNext() {
    const bool decoded = decoder_.next(*decoded_);
    // At the end the resampler gives out what it still holds.
    const int inputCount = decoded ? decoded_->nb_samples : 0;
    const int room = swr_get_out_samples(resampler_.get(), inputCount);
    ffmpeg::check(room, "cannot convert the sound of \"" + decoder_.path() + "\"");
    for (int channel = 0; channel < channels_; ++channel) {
        if (converted_[channel].size() < size_t(room)) converted_[channel].resize(size_t(room));
        convertedPlanes_[channel] = converted_[channel].data();
    }
    const int made = swr_convert(resampler_.get(), reinterpret_cast<uint8_t**>(convertedPlanes_.data()), room,
                                 decoded ? const_cast<const uint8_t**>(decoded_->extended_data) : nullptr,
                                 inputCount);
    ffmpeg::check(made, "cannot convert the sound of \"" + decoder_.path() + "\"");
    if (made > 0 && av_audio_fifo_write(queue_.get(), reinterpret_cast<void**>(convertedPlanes_.data()), made) < made) {
        throw std::bad_alloc();
    }
    av_frame_unref(decoded_.get());
    return decoded;
}

void AudioSource::read(float* const* planes, int count) {
    while (!ended_ && av_audio_fifo_size(queue_.get()) < count) ended_ = !convertNext();
    const int available = std::min(count, av_audio_fifo_size(queue_.get()));
    if (available > 0) {
        av_audio_fifo_read(queue_.get(), reinterpret_cast<void**>(const_cast<float**>(planes)), available);
    }
    for (int channel = 0; channel < channels_; ++channel) {
        std::fill(planes[channel] + available, planes[channel] + count, 0.0f);
    }
}
