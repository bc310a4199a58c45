/*
 * Pulls one clip's sound through a decoder, a resampler that converts it to planar float at the
 * mix's rate and layout, and an audio FIFO that holds the converted samples. read calls
 * convertNext only while the FIFO is short, so decoding runs just ahead of demand, and after the
 * end read pads with silence.
 */
#include "tools/mix/audio_source.h"

#include <algorithm>
#include <new>

namespace {

constexpr AVSampleFormat kMixFormat = AV_SAMPLE_FMT_FLTP;

}  // namespace

AudioSource::AudioSource(const std::string& path, int sampleRate, const AVChannelLayout& layout)
    : fDecoder(path, AVMEDIA_TYPE_AUDIO), fChannels(layout.nb_channels) {
    const AVCodecContext& codec = fDecoder.codec();
    AVChannelLayout sourceLayout{};
    // A stream with no channel order gets the default layout for its channel count.
    if (codec.ch_layout.order == AV_CHANNEL_ORDER_UNSPEC) {
        av_channel_layout_default(&sourceLayout, codec.ch_layout.nb_channels);
    } else {
        ffmpeg::check(av_channel_layout_copy(&sourceLayout, &codec.ch_layout), "\"" + path + "\"");
    }
    SwrContext* resampler = nullptr;
    // FFmpeg 5.1 declares the layouts without const; it only reads them.
    const int made = swr_alloc_set_opts2(&resampler, const_cast<AVChannelLayout*>(&layout), kMixFormat, sampleRate, &sourceLayout,
                                         codec.sample_fmt, codec.sample_rate, 0, nullptr);
    // Freed before the result is checked, so it is released on both the success and the failure
    // path.
    av_channel_layout_uninit(&sourceLayout);
    ffmpeg::check(made, "cannot convert the sound of \"" + path + "\"");
    // Owned before swr_init, so a failed init still frees it.
    fResampler.reset(resampler);
    ffmpeg::check(swr_init(resampler), "cannot convert the sound of \"" + path + "\"");
    // Starts with room for one second of samples; writes grow it.
    fQueue.reset(av_audio_fifo_alloc(kMixFormat, fChannels, sampleRate));
    if (!fQueue) throw std::bad_alloc();
    fConverted.resize(size_t(fChannels));
    fConvertedPlanes.resize(size_t(fChannels));
}

bool AudioSource::convertNext() {
    const bool decoded = fDecoder.next(*fDecoded);
    // At the end the resampler gives out what it still holds.
    const int inputCount = decoded ? fDecoded->nb_samples : 0;
    // An upper bound on what swr_convert can give for this input, including samples the resampler
    // holds back.
    const int room = swr_get_out_samples(fResampler.get(), inputCount);
    ffmpeg::check(room, "cannot convert the sound of \"" + fDecoder.path() + "\"");
    for (int channel = 0; channel < fChannels; ++channel) {
        // Buffers only grow, so after the largest frame no more allocation happens.
        if (fConverted[channel].size() < size_t(room)) fConverted[channel].resize(size_t(room));
        fConvertedPlanes[channel] = fConverted[channel].data();
    }
    const int made = swr_convert(fResampler.get(), reinterpret_cast<uint8_t**>(fConvertedPlanes.data()), room,
                                 decoded ? const_cast<const uint8_t**>(fDecoded->extended_data) : nullptr,
                                 inputCount);
    ffmpeg::check(made, "cannot convert the sound of \"" + fDecoder.path() + "\"");
    // A short write means the FIFO could not grow.
    if (made > 0 && av_audio_fifo_write(fQueue.get(), reinterpret_cast<void**>(fConvertedPlanes.data()), made) < made) {
        throw std::bad_alloc();
    }
    av_frame_unref(fDecoded.get());
    return decoded;
}

void AudioSource::read(float* const* planes, int count) {
    while (!fEnded && av_audio_fifo_size(fQueue.get()) < count) fEnded = !convertNext();
    const int available = std::min(count, av_audio_fifo_size(fQueue.get()));
    if (available > 0) {
        av_audio_fifo_read(fQueue.get(), reinterpret_cast<void**>(const_cast<float**>(planes)), available);
    }
    for (int channel = 0; channel < fChannels; ++channel) {
        // Example: asking for 1024 with 300 left copies 300 and zeroes the other 724 in each
        // channel.
        std::fill(planes[channel] + available, planes[channel] + count, 0.0f);
    }
}
