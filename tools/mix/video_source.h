// A clip's video decoded frame after frame and handed out at the output's
// frame times, as 4-byte pixels (blue, green, red, unused: FFmpeg's bgr0)
// fitted into the output frame with its aspect kept, black bars around.
#pragma once

#include "host/plugin_host.h"
#include "tools/mix/clip_info.h"
#include "tools/mix/ffmpeg_handles.h"
#include "tools/mix/stream_decoder.h"

// The size and pixel aspect of the frames the mix writes.
struct OutputShape {
    int width;
    int height;
    AVRational pixelAspect;
};

class VideoSource {
public:
    static constexpr int kBytesPerPixel = 4;  // of the pictures handed out

    VideoSource(const ClipInfo& clip, const OutputShape& shape);

    // The picture `seconds` after the clip's first frame: the frame whose
    // start is nearest (a frame starting up to half a frame period later
    // counts), so that a clip at the output's rate maps frame to frame and
    // others drop or repeat frames evenly; the last frame stays after the
    // end. Times must not go back.
    const Picture& frameAt(double seconds);

private:
    bool advance();  // decodes the next frame and its start time
    double startOf(const AVFrame& frame);
    void convert(const AVFrame& frame);

    ClipInfo fClip;
    OutputShape fShape;
    double fHalfFrame;  // half of the clip's frame period, in seconds
    StreamDecoder fDecoder;
    ffmpeg::Frame fNext = ffmpeg::newFrame();  // decoded, not yet on screen
    ffmpeg::Frame fLatest = ffmpeg::newFrame();  // the one whose time has come
    bool fHasNext = false;
    double fNextStart = 0;
    bool fHasLatest = false;
    bool fLatestShown = true;  // `fPicture` already holds `fLatest`
    int64_t fFirstTimestamp = AV_NOPTS_VALUE;
    int64_t fFramesDecoded = 0;
    ffmpeg::Scaler fScaler;
    int fFittedFor[2] = {0, 0};  // source width and height the fit was made for
    uint8_t* fFitTarget = nullptr;  // top left of the fitted picture inside the frame
    Picture fPicture;
};
