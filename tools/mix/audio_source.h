// A clip's sound decoded and resampled to the mix's rate and channels, as
// 32-bit float samples, one plane a channel, read block after block.
#pragma once

#include <string>
#include <vector>

#include "tools/mix/ffmpeg_handles.h"
#include "tools/mix/stream_decoder.h"

class AudioSource {
public:
    AudioSource(const std::string& path, int sampleRate, const AVChannelLayout& layout);

    // The next `count` samples of every channel into `planes`; silence after
    // the end of the clip's sound.
    void read(float* const* planes, int count);

private:
    bool convertNext();  // one more decoded frame into the queue; false at the end

    StreamDecoder fDecoder;
    int fChannels;
    ffmpeg::Resampler fResampler;
    ffmpeg::Fifo fQueue;
    ffmpeg::Frame fDecoded = ffmpeg::newFrame();
    std::vector<std::vector<float>> fConverted;
    std::vector<float*> fConvertedPlanes;
    bool fEnded = false;
};
