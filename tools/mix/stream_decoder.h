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

    const AVStream& stream() const { return *fInput->streams[fStreamIndex]; }
    const AVCodecContext& codec() const { return *fDecoder; }
    const std::string& path() const { return fPath; }

private:
    std::string fPath;
    ffmpeg::Input fInput;
    int fStreamIndex;
    ffmpeg::Codec fDecoder;
    ffmpeg::Packet fPacket = ffmpeg::newPacket();
    bool fFlushed = false;
    bool fEnded = false;
};
