/*
 * Probes a media file for what the mix needs, without decoding it. The file is opened, the best
 * video and audio streams are chosen, and their parameters are copied into ClipInfo. scanPackets
 * then reads every packet to the end of the file. The video packets' count and times give the
 * clip's length and whether it is a single still picture.
 */
#include "tools/mix/clip_info.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string_view>

#include "tools/mix/ffmpeg_handles.h"

namespace {

// FFmpeg reads a lone picture file through one of its image demuxers.
bool isImageReader(const AVInputFormat& format) {
    const std::string_view name = format.name;
    // Matches "image2" and names like "png_pipe", which need at least one character before
    // "_pipe".
    return name == "image2" || (name.size() > 5 && name.substr(name.size() - 5) == "_pipe");
}

// Video packets counted and timed: the end is the latest presentation time
// plus that packet's duration (a frame period where the container gives none).
struct PacketSpan {
    int64_t count = 0;
    bool timed = true;
    // Sentinels that the first timed packet replaces.
    int64_t first = INT64_MAX;
    int64_t end = INT64_MIN;
};

PacketSpan scanPackets(AVFormatContext& context, int streamIndex, int64_t framePeriod) {
    PacketSpan span;
    ffmpeg::Packet packet = ffmpeg::newPacket();
    while (av_read_frame(&context, packet.get()) >= 0) {
        if (packet->stream_index == streamIndex) {
            ++span.count;
            // pts where given, else dts; a packet with neither makes the whole span untimed, and
            // the length then comes from the count.
            const int64_t time = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
            if (time == AV_NOPTS_VALUE) span.timed = false;
            else {
                span.first = std::min(span.first, time);
                span.end = std::max(span.end, time + (packet->duration > 0 ? packet->duration : framePeriod));
            }
        }
        av_packet_unref(packet.get());
    }
    return span;
}

}  // namespace

ClipInfo probeClip(const std::string& path) {
    ffmpeg::Input input = ffmpeg::openInput(path);
    const int videoIndex = av_find_best_stream(input.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (videoIndex < 0) throw std::runtime_error("\"" + path + "\" has no video stream");
    AVStream& stream = *input->streams[videoIndex];
    ClipInfo clip;
    clip.path = path;
    clip.width = stream.codecpar->width;
    clip.height = stream.codecpar->height;
    if (clip.width <= 0 || clip.height <= 0) throw std::runtime_error("\"" + path + "\" gives no picture size");
    clip.frameRate = av_guess_frame_rate(input.get(), &stream, nullptr);
    // Rates that cannot be guessed fall back to 25 frames a second.
    if (clip.frameRate.num <= 0 || clip.frameRate.den <= 0) clip.frameRate = {25, 1};
    const AVRational aspect = av_guess_sample_aspect_ratio(input.get(), &stream, nullptr);
    if (aspect.num > 0 && aspect.den > 0) clip.pixelAspect = aspect;
    const int soundIndex = av_find_best_stream(input.get(), AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (soundIndex >= 0) {
        const AVCodecParameters& sound = *input->streams[soundIndex]->codecpar;
        // Rate and channels are copied even when hasSound is false.
        clip.hasSound = sound.sample_rate > 0 && sound.ch_layout.nb_channels > 0;
        clip.sampleRate = sound.sample_rate;
        clip.channels = sound.ch_layout.nb_channels;
    }

    // One frame period in stream units: 25 fps with a 1/12800 time base gives 512.
    const int64_t framePeriod = av_rescale_q(1, av_inv_q(clip.frameRate), stream.time_base);
    const PacketSpan span = scanPackets(*input, videoIndex, std::max<int64_t>(framePeriod, 1));
    if (span.count == 0) throw std::runtime_error("\"" + path + "\" has no video frames");
    // A one-frame file read by another demuxer, such as a one-frame video, is not still.
    clip.still = span.count == 1 && isImageReader(*input->iformat);
    clip.seconds = span.timed ? double(span.end - span.first) * av_q2d(stream.time_base)
                              : double(span.count) / av_q2d(clip.frameRate);
    return clip;
}
