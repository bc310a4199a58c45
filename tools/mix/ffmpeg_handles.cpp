/*
 * Turns FFmpeg's allocations and negative return codes into owning handles and C++ exceptions.
 * Each opener wraps its object in a handle before the next call that can fail, so a later throw
 * still frees it.
 */
#include "tools/mix/ffmpeg_handles.h"

#include <new>
#include <stdexcept>

namespace ffmpeg {

Frame newFrame() {
    Frame frame(av_frame_alloc());
    if (!frame) throw std::bad_alloc();
    return frame;
}

Packet newPacket() {
    Packet packet(av_packet_alloc());
    if (!packet) throw std::bad_alloc();
    return packet;
}

std::string errorText(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

void check(int code, const std::string& what) {
    // Zero and positive codes pass, since many FFmpeg calls return counts.
    if (code < 0) throw std::runtime_error(what + ": " + errorText(code));
}

Input openInput(const std::string& path) {
    AVFormatContext* context = nullptr;
    const int opened = avformat_open_input(&context, path.c_str(), nullptr, nullptr);
    // End of file on opening gets its own message before the general check.
    if (opened == AVERROR_EOF) throw std::runtime_error("\"" + path + "\" ends before its first frame");
    check(opened, "cannot open \"" + path + "\"");
    Input input(context);
    check(avformat_find_stream_info(context, nullptr), "cannot read \"" + path + "\"");
    return input;
}

Codec openDecoder(const AVStream& stream, const std::string& path) {
    const AVCodec* decoder = avcodec_find_decoder(stream.codecpar->codec_id);
    if (decoder == nullptr) {
        throw std::runtime_error("\"" + path + "\": no decoder for " +
                                 avcodec_get_name(stream.codecpar->codec_id) + " in this FFmpeg");
    }
    Codec codec(avcodec_alloc_context3(decoder));
    if (!codec) throw std::bad_alloc();
    check(avcodec_parameters_to_context(codec.get(), stream.codecpar), "\"" + path + "\"");
    // Tells the decoder the time base of the packets' times.
    codec->pkt_timebase = stream.time_base;
    // 0 lets FFmpeg pick the thread count.
    codec->thread_count = 0;
    check(avcodec_open2(codec.get(), decoder, nullptr), "cannot decode \"" + path + "\"");
    return codec;
}

}  // namespace ffmpeg
