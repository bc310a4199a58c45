// The mixed video written with FFmpeg's libraries: container from the file
// name's extension, video encoder from the extension or the user's choice,
// and an audio stream when the mix has sound. Everything goes to a temporary
// file next to the output, which takes the output's name only when finished;
// a writer destroyed before that removes it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "host/plugin_host.h"
#include "tools/mix/ffmpeg_handles.h"

struct VideoFormat {
    int width;
    int height;
    AVRational pixelAspect;
    AVRational frameRate;
    std::string codec;       // encoder or codec name; empty for the extension's default
    std::optional<int> crf;  // constant quality, for encoders that have it
};

struct SoundFormat {
    int sampleRate;
    int channels;
};

class MediaWriter {
public:
    // Throws UsageError for an extension FFmpeg does not know or a --crf the
    // encoder does not take, std::runtime_error for an encoder FFmpeg lacks or
    // a file that cannot be written.
    MediaWriter(const std::string& path, const VideoFormat& video, const std::optional<SoundFormat>& sound);
    MediaWriter(const MediaWriter&) = delete;
    MediaWriter& operator=(const MediaWriter&) = delete;

    // The encoder's sample rate and channel layout, which the sound is mixed in.
    int sampleRate() const;
    const AVChannelLayout& channelLayout() const;
    // Samples of every channel the next writeSound takes (fewer only at the end).
    int soundBlock() const { return fSoundBlock; }

    void writePicture(const Picture& picture);  // 4-byte bgr0 pixels of the video's size
    void writeSound(const float* const* planes, int count);
    // Drains the encoders, closes the file and gives it the output's name.
    void finish();

private:
    void openVideo(const VideoFormat& video);
    void openSound(const SoundFormat& sound);
    void encode(AVCodecContext& encoder, AVStream& stream, const AVFrame* frame);

    // Removed when the writer goes before finishing; declared before the
    // output so that the file is closed first.
    struct PartFile {
        std::string path;
        bool kept = false;
        ~PartFile();
    };

    std::string fPath;
    PartFile fPart;
    ffmpeg::Output fOutput;
    ffmpeg::Codec fVideoEncoder;
    AVStream* fVideoStream = nullptr;
    ffmpeg::Frame fPicture = ffmpeg::newFrame();
    ffmpeg::Scaler fToEncoder;
    int64_t fPicturesWritten = 0;
    ffmpeg::Codec fSoundEncoder;
    AVStream* fSoundStream = nullptr;
    ffmpeg::Frame fSound = ffmpeg::newFrame();
    ffmpeg::Resampler fSoundToEncoder;
    int fSoundBlock = 0;
    int64_t fSamplesWritten = 0;
    ffmpeg::Packet fPacket = ffmpeg::newPacket();
};
