#include "tools/mix/stream_decoder.h"

#include <stdexcept>

namespace {

int bestStream(AVFormatContext& input, AVMediaType type, const std::string& path) {
    const int index = av_find_best_stream(&input, type, -1, -1, nullptr, 0);
    if (index < 0) {
        throw std::runtime_error("\"" + path + "\" has no " + av_get_media_type_string(type) + " stream");
    }
    return index;
}

}  // namespace

StreamDecoder::StreamDecoder(const std::string& path, AVMediaType type)
    : path_(path), input_(ffmpeg::openInput(path)), streamIndex_(bestStream(*input_, type, path)),
      decoder_(ffmpeg::openDecoder(*input_->streams[streamIndex_], path)) {
    for (unsigned i = 0; i < input_->nb_streams; ++i) {
        if (int(i) != streamIndex_) input_->streams[i]->discard = AVDISCARD_ALL;
    }
}

bool StreamDecoder::next(AVFrame& frame) {
    const std::string failure = "cannot decode \"" + path_ + "\"";
    while (!ended_) {
        const int received = avcodec_receive_frame(decoder_.get(), &frame);
        if (received == 0) return true;
        if (received == AVERROR_EOF || (received == AVERROR(EAGAIN) && flushed_)) break;
        if (received != AVERROR(EAGAIN)) ffmpeg::check(received, failure);
        const int read = av_read_frame(input_.get(), packet_.get());
        if (read == AVERROR_EOF) {
            ffmpeg::check(avcodec_send_packet(decoder_.get(), nullptr), failure);
            flushed_ = true;
            continue;
        }
        ffmpeg::check(read, "cannot read \"" + path_ + "\"");
        if (packet_->stream_index == streamIndex_) {
            // A damaged packet is skipped, as players do; the frames around it still count.
            const int sent = avcodec_send_packet(decoder_.get(), packet_.get());
            if (sent != AVERROR_INVALIDDATA) ffmpeg::check(sent, failure);
        }
        av_packet_unref(packet_.get());
    }
    ended_ = true;
    return false;
}
