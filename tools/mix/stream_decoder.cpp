/*
 * Opens a media file, picks its best stream of one type and feeds that stream's packets to a
 * decoder until the decoder yields frames. The constructor marks every other stream as discarded,
 * so the demuxer drops their packets. next alternates between asking the decoder for a frame and
 * reading one more packet. At end of file it sends an empty packet to drain the frames the decoder
 * still holds; fFlushed and fEnded record that drain and its end, so calls after the last frame
 * return false without reading the file again.
 */
#include "tools/mix/stream_decoder.h"

#include <stdexcept>

namespace {

int bestStream(AVFormatContext& input, AVMediaType type, const std::string& path) {
    // av_find_best_stream lets FFmpeg choose among several streams of the type; a negative result
    // means none was found, and the error names the file.
    const int index = av_find_best_stream(&input, type, -1, -1, nullptr, 0);
    if (index < 0) {
        throw std::runtime_error("\"" + path + "\" has no " + av_get_media_type_string(type) + " stream");
    }
    return index;
}

}  // namespace

StreamDecoder::StreamDecoder(const std::string& path, AVMediaType type)
    : fPath(path), fInput(ffmpeg::openInput(path)), fStreamIndex(bestStream(*fInput, type, path)),
      fDecoder(ffmpeg::openDecoder(*fInput->streams[fStreamIndex], path)) {
    for (unsigned i = 0; i < fInput->nb_streams; ++i) {
        if (int(i) != fStreamIndex) fInput->streams[i]->discard = AVDISCARD_ALL;
    }
}

bool StreamDecoder::next(AVFrame& frame) {
    const std::string failure = "cannot decode \"" + fPath + "\"";
    while (!fEnded) {
        const int received = avcodec_receive_frame(fDecoder.get(), &frame);
        if (received == 0) return true;
        // Before the flush, EAGAIN means the decoder wants another packet; after it no packet can
        // follow, so EAGAIN ends the stream just as EOF does.
        if (received == AVERROR_EOF || (received == AVERROR(EAGAIN) && fFlushed)) break;
        if (received != AVERROR(EAGAIN)) ffmpeg::check(received, failure);
        const int read = av_read_frame(fInput.get(), fPacket.get());
        // At end of file a null packet puts the decoder into draining mode, and the loop goes back
        // to receive its buffered frames until EOF.
        if (read == AVERROR_EOF) {
            ffmpeg::check(avcodec_send_packet(fDecoder.get(), nullptr), failure);
            fFlushed = true;
            continue;
        }
        ffmpeg::check(read, "cannot read \"" + fPath + "\"");
        if (fPacket->stream_index == fStreamIndex) {
            // A damaged packet is skipped, as players do; the frames around it still count.
            const int sent = avcodec_send_packet(fDecoder.get(), fPacket.get());
            if (sent != AVERROR_INVALIDDATA) ffmpeg::check(sent, failure);
        }
        // The packet is released whether or not it was sent, so fPacket is empty again for the
        // next av_read_frame.
        av_packet_unref(fPacket.get());
    }
    fEnded = true;
    return false;
}
