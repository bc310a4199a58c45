// One stream of a media file decoded frame after frame; the file's other
// streams are skipped unread.
#pragma once

#include <string>

#include "tools/mix/ffmpeg_handles.h"

class StreamDecoder {
public:
    // The file's main stream of this type (video or audio); a file without
    // one is a std::runtime_error.
    StreamDecoder(const std::string& path, AVMediaType type);

    // The next decoded frame into `frame`; false after the last one.
    bool next(AVFrame& frame);

    const AVStream& stream() const { return *input_->streams[streamIndex_]; }
    const AVCodecContext& codec() const { return *decoder_; }
    const std::string& path() const { return path_; }

private:
    std::string path_;
    ffmpeg::Input input_;
    int streamIndex_;
    ffmpeg::Codec decoder_;
    ffmpeg::Packet packet_ = ffmpeg::newPacket();
    bool flushed_ = false;
    bool ended_ = false;
};
