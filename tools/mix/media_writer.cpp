/*
 * Encodes pictures and mixed sound into a video file through FFmpeg. The constructor picks the
 * container from the file name, sets up the video encoder and, when asked, the sound encoder,
 * opens a ".part" file beside the target and writes the header. After that, writePicture and
 * writeSound may be called in any interleaving, and finish flushes both encoders, writes the
 * trailer and renames the part file to the real name. Until finish succeeds, PartFile deletes the
 * part file when the writer is destroyed.
 */
#include "tools/mix/media_writer.h"

#include <filesystem>
#include <new>
#include <stdexcept>
#include <string_view>

extern "C" {
#include <libavutil/opt.h>
}

#include "tools/usage_error.h"

namespace {

// Layout of incoming pictures; the scaler converts from it to the encoder's format.
constexpr AVPixelFormat kPictureFormat = AV_PIX_FMT_BGR0;
// Planar float, the format writeSound receives.
constexpr AVSampleFormat kMixedSound = AV_SAMPLE_FMT_FLTP;
// Samples per sound frame for encoders that take any frame size.
constexpr int kVariableSoundBlock = 1024;
constexpr int kWebmQuality = 31;  // libvpx's constant quality that suits HD
constexpr int kFallbackSampleRate = 48000;

// A substring test, so the family need only appear somewhere in the muxer's name.
bool containerIs(const AVOutputFormat& format, std::string_view family) {
    return std::string_view(format.name).find(family) != std::string_view::npos;
}

const AVCodec* encoderNamed(const std::string& name) {
    // Tries an encoder name such as "libx264" first, then a codec name such as "h264", which gives
    // that codec's default encoder.
    if (const AVCodec* encoder = avcodec_find_encoder_by_name(name.c_str())) return encoder;
    const AVCodecDescriptor* codec = avcodec_descriptor_get_by_name(name.c_str());
    return codec != nullptr ? avcodec_find_encoder(codec->id) : nullptr;
}

// H.264 in MP4, Matroska and QuickTime, VP9 in WebM, else the container's own choice.
const AVCodec* videoEncoderFor(const AVOutputFormat& container, const std::string& chosen) {
    if (!chosen.empty()) {
        const AVCodec* encoder = encoderNamed(chosen);
        if (encoder == nullptr || encoder->type != AVMEDIA_TYPE_VIDEO) {
            throw std::runtime_error("no video encoder \"" + chosen + "\" in this FFmpeg (ffmpeg -encoders lists them)");
        }
        return encoder;
    }
    // WebM is tested first; other containers fall back to their own default video codec.
    const AVCodecID id = containerIs(container, "webm")                                   ? AV_CODEC_ID_VP9
                         : containerIs(container, "mp4") || containerIs(container, "matroska") ||
                                   containerIs(container, "mov")
                             ? AV_CODEC_ID_H264
                             : container.video_codec;
    const AVCodec* encoder = avcodec_find_encoder(id);
    if (encoder == nullptr) {
        throw std::runtime_error(std::string("no ") + avcodec_get_name(id) +
                                 " encoder in this FFmpeg; choose another with --codec");
    }
    return encoder;
}

// FLAC beside a lossless video, Opus in WebM, AAC in MP4, Matroska and QuickTime.
const AVCodec* soundEncoderFor(const AVOutputFormat& container, const AVCodec& video) {
    const AVCodecDescriptor* videoCodec = avcodec_descriptor_get(video.id);
    // Lossless means the codec's descriptor lacks the lossy property; FLAC is used only when the
    // container answers 1, meaning it can hold FLAC.
    const bool lossless = videoCodec != nullptr && (videoCodec->props & AV_CODEC_PROP_LOSSY) == 0;
    if (lossless && avformat_query_codec(&container, AV_CODEC_ID_FLAC, FF_COMPLIANCE_NORMAL) == 1) {
        return avcodec_find_encoder(AV_CODEC_ID_FLAC);
    }
    if (containerIs(container, "webm")) {
        const AVCodec* opus = avcodec_find_encoder_by_name("libopus");
        // Prefers libopus by name, else any Opus encoder; a null return is reported by openSound.
        return opus != nullptr ? opus : avcodec_find_encoder(AV_CODEC_ID_OPUS);
    }
    if (containerIs(container, "mp4") || containerIs(container, "matroska") || containerIs(container, "mov")) {
        return avcodec_find_encoder(AV_CODEC_ID_AAC);
    }
    return avcodec_find_encoder(container.audio_codec);
}

// The plug-ins' own format where the encoder takes it (lossless end to end),
// else 4:2:0 YUV, which every player shows, else the nearest it has.
AVPixelFormat pictureFormatFor(const AVCodec& encoder) {
    // An encoder without a format list is given BGR0 as it is.
    if (encoder.pix_fmts == nullptr) return kPictureFormat;
    bool takesYuv420 = false;
    for (const AVPixelFormat* format = encoder.pix_fmts; *format != AV_PIX_FMT_NONE; ++format) {
        // BGR0 wins wherever it appears in the list, even after YUV420P.
        if (*format == kPictureFormat) return kPictureFormat;
        takesYuv420 = takesYuv420 || *format == AV_PIX_FMT_YUV420P;
    }
    return takesYuv420 ? AV_PIX_FMT_YUV420P
                       : avcodec_find_best_pix_fmt_of_list(encoder.pix_fmts, kPictureFormat, 0, nullptr);
}

AVSampleFormat sampleFormatFor(const AVCodec& encoder) {
    if (encoder.sample_fmts == nullptr) return kMixedSound;
    for (const AVSampleFormat* format = encoder.sample_fmts; *format != AV_SAMPLE_FMT_NONE; ++format) {
        if (*format == kMixedSound) return kMixedSound;
    }
    // Otherwise the first listed format; the converter built in openSound covers the difference.
    return encoder.sample_fmts[0];
}

int sampleRateFor(const AVCodec& encoder, int wanted) {
    if (encoder.supported_samplerates == nullptr) return wanted;
    for (const int* rate = encoder.supported_samplerates; *rate != 0; ++rate) {
        // Example: wanting 44100 from a list that holds 48000 but not 44100 gives 48000; a list
        // with neither gives its first rate.
        if (*rate == wanted) return wanted;
    }
    for (const int* rate = encoder.supported_samplerates; *rate != 0; ++rate) {
        if (*rate == kFallbackSampleRate) return kFallbackSampleRate;
    }
    return encoder.supported_samplerates[0];
}

}  // namespace

MediaWriter::MediaWriter(const std::string& path, const VideoFormat& video, const std::optional<SoundFormat>& sound)
    : fPath(path), fPart{path + ".part"} {
    // The final name picks the container, since the ".part" ending names none; the context itself
    // is made for the part file.
    const AVOutputFormat* container = av_guess_format(nullptr, path.c_str(), nullptr);
    if (container == nullptr) {
        throw UsageError("cannot tell the kind of video from the name \"" + path +
                         "\"; end it in .mp4, .mkv or .webm");
    }
    AVFormatContext* output = nullptr;
    ffmpeg::check(avformat_alloc_output_context2(&output, container, nullptr, fPart.path.c_str()),
                  "cannot make \"" + path + "\"");
    fOutput.reset(output);
    // Video comes before sound because openSound reads the video encoder to choose its codec, and
    // both streams must exist before the header is written.
    openVideo(video);
    if (sound) openSound(*sound);
    // A throw from here on leaves the opened part file for fPart's destructor to delete.
    const int opened = avio_open(&fOutput->pb, fPart.path.c_str(), AVIO_FLAG_WRITE);
    if (opened < 0) throw std::runtime_error("cannot write \"" + path + "\": " + ffmpeg::errorText(opened));
    ffmpeg::check(avformat_write_header(fOutput.get(), nullptr), "cannot write \"" + path + "\"");
}

MediaWriter::PartFile::~PartFile() {
    // Errors are ignored, for instance when the part file was never created.
    if (kept) return;
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
}

void MediaWriter::openVideo(const VideoFormat& video) {
    const AVCodec* encoder = videoEncoderFor(*fOutput->oformat, video.codec);
    // Only an answer of 0 refuses; a negative "cannot tell" answer lets the pair through.
    if (avformat_query_codec(fOutput->oformat, encoder->id, FF_COMPLIANCE_NORMAL) == 0) {
        throw UsageError(std::string("a .") + std::filesystem::path(fPath).extension().string().substr(1) +
                         " file cannot hold " + avcodec_get_name(encoder->id) + " video; use .mkv");
    }
    fVideoEncoder.reset(avcodec_alloc_context3(encoder));
    if (!fVideoEncoder) throw std::bad_alloc();
    AVCodecContext& context = *fVideoEncoder;
    context.width = video.width;
    context.height = video.height;
    context.sample_aspect_ratio = video.pixelAspect;
    context.framerate = video.frameRate;
    // The time base is one frame, so pts counts frames: 30000/1001 fps gives 1001/30000.
    context.time_base = av_inv_q(video.frameRate);
    context.pix_fmt = pictureFormatFor(*encoder);
    context.thread_count = 0;
    if (context.pix_fmt != kPictureFormat) {
        // The conversion below uses swscale's default, BT.601 in video range.
        context.colorspace = AVCOL_SPC_SMPTE170M;
        context.color_range = AVCOL_RANGE_MPEG;
    }
    // Containers that want global headers get the codec setup in extradata instead of in every
    // keyframe.
    if (fOutput->oformat->flags & AVFMT_GLOBALHEADER) context.flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (encoder->id == AV_CODEC_ID_VP9) {
        // libvpx's own default is a low fixed bit rate and its slowest speed.
        context.bit_rate = 0;
        // With bit rate 0 the crf alone sets quality; --crf below can replace the 31.
        av_opt_set_int(context.priv_data, "crf", kWebmQuality, 0);
        av_opt_set_int(context.priv_data, "row-mt", 1, 0);
        av_opt_set_int(context.priv_data, "cpu-used", 4, 0);
    }
    // Set after the VP9 defaults so the user's value wins; the encoder must know the option and
    // accept the number.
    if (video.crf) {
        const int set = av_opt_set_int(context.priv_data, "crf", *video.crf, 0);
        if (set == AVERROR_OPTION_NOT_FOUND) {
            throw UsageError(std::string("--crf does not apply to ") + encoder->name);
        }
        if (set < 0) {
            throw UsageError("--crf " + std::to_string(*video.crf) + " is outside what " + encoder->name + " takes");
        }
    }
    ffmpeg::check(avcodec_open2(&context, encoder, nullptr), std::string("cannot start ") + encoder->name);
    fVideoStream = avformat_new_stream(fOutput.get(), nullptr);
    if (fVideoStream == nullptr) throw std::bad_alloc();
    // Copied after avcodec_open2, so the stream gets what the opened encoder filled in.
    ffmpeg::check(avcodec_parameters_from_context(fVideoStream->codecpar, &context), "\"" + fPath + "\"");
    // The muxer may change this when the header is written; encode rescales packet times to
    // whatever it ends up as.
    fVideoStream->time_base = context.time_base;
    fVideoStream->avg_frame_rate = video.frameRate;
    fVideoStream->sample_aspect_ratio = video.pixelAspect;

    fPicture->format = context.pix_fmt;
    fPicture->width = video.width;
    fPicture->height = video.height;
    // One frame buffer, reused for every picture.
    ffmpeg::check(av_frame_get_buffer(fPicture.get(), 0), "frame of " + std::to_string(video.width) + "x" +
                                                             std::to_string(video.height));
    // Same size on both sides, so only the pixel format changes.
    fToEncoder.reset(sws_getContext(video.width, video.height, kPictureFormat, video.width, video.height,
                                    context.pix_fmt, SWS_BICUBIC | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INP,
                                    nullptr, nullptr, nullptr));
    if (!fToEncoder) throw std::runtime_error(std::string("cannot convert pictures for ") + encoder->name);
}

void MediaWriter::openSound(const SoundFormat& sound) {
    // Needs openVideo to have run, because the sound codec is chosen from the video one.
    const AVCodec* encoder = soundEncoderFor(*fOutput->oformat, *fVideoEncoder->codec);
    if (encoder == nullptr) throw std::runtime_error("no audio encoder for \"" + fPath + "\" in this FFmpeg");
    fSoundEncoder.reset(avcodec_alloc_context3(encoder));
    if (!fSoundEncoder) throw std::bad_alloc();
    AVCodecContext& context = *fSoundEncoder;
    context.sample_fmt = sampleFormatFor(*encoder);
    context.sample_rate = sampleRateFor(*encoder, sound.sampleRate);
    // The default layout for the channel count, for example stereo for 2.
    av_channel_layout_default(&context.ch_layout, sound.channels);
    context.time_base = {1, context.sample_rate};
    context.thread_count = 0;
    if (fOutput->oformat->flags & AVFMT_GLOBALHEADER) context.flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    ffmpeg::check(avcodec_open2(&context, encoder, nullptr), std::string("cannot start ") + encoder->name);
    fSoundStream = avformat_new_stream(fOutput.get(), nullptr);
    if (fSoundStream == nullptr) throw std::bad_alloc();
    ffmpeg::check(avcodec_parameters_from_context(fSoundStream->codecpar, &context), "\"" + fPath + "\"");
    fSoundStream->time_base = context.time_base;

    // Encoders that take any frame size, or report none, get kVariableSoundBlock; the others use
    // their own frame_size, read after opening.
    const bool variable = (encoder->capabilities & AV_CODEC_CAP_VARIABLE_FRAME_SIZE) != 0 || context.frame_size <= 0;
    fSoundBlock = variable ? kVariableSoundBlock : context.frame_size;
    fSound->format = context.sample_fmt;
    fSound->sample_rate = context.sample_rate;
    fSound->nb_samples = fSoundBlock;
    ffmpeg::check(av_channel_layout_copy(&fSound->ch_layout, &context.ch_layout), "sound frame");
    ffmpeg::check(av_frame_get_buffer(fSound.get(), 0), "sound frame");
    SwrContext* converter = nullptr;
    // Changes only the sample format: rate and layout are the same on both sides, so sound must
    // already come at sampleRate() and channelLayout().
    ffmpeg::check(swr_alloc_set_opts2(&converter, &context.ch_layout, context.sample_fmt, context.sample_rate,
                                      &context.ch_layout, kMixedSound, context.sample_rate, 0, nullptr),
                  "sound conversion");
    fSoundToEncoder.reset(converter);
    ffmpeg::check(swr_init(converter), "sound conversion");
}

// Both accessors dereference the sound encoder, so they need a writer made with sound.
int MediaWriter::sampleRate() const { return fSoundEncoder->sample_rate; }

const AVChannelLayout& MediaWriter::channelLayout() const { return fSoundEncoder->ch_layout; }

void MediaWriter::encode(AVCodecContext& encoder, AVStream& stream, const AVFrame* frame) {
    // A null frame puts the encoder into draining mode; the loop then runs until AVERROR_EOF.
    ffmpeg::check(avcodec_send_frame(&encoder, frame), std::string("cannot encode with ") + encoder.codec->name);
    while (true) {
        const int received = avcodec_receive_packet(&encoder, fPacket.get());
        // EAGAIN means the encoder wants more input; EOF means draining is complete.
        if (received == AVERROR(EAGAIN) || received == AVERROR_EOF) return;
        ffmpeg::check(received, std::string("cannot encode with ") + encoder.codec->name);
        av_packet_rescale_ts(fPacket.get(), encoder.time_base, stream.time_base);
        fPacket->stream_index = stream.index;
        ffmpeg::check(av_interleaved_write_frame(fOutput.get(), fPacket.get()), "cannot write \"" + fPath + "\"");
    }
}

void MediaWriter::writePicture(const Picture& picture) {
    // The encoder may still hold the previous frame's buffer; this gives the frame a private one
    // if so.
    ffmpeg::check(av_frame_make_writable(fPicture.get()), "picture");
    const uint8_t* source[4] = {picture.bytes.data(), nullptr, nullptr, nullptr};
    // Rows are packed with no padding, and the scaler was built for BGR0 at the video's size, so
    // the picture must match both.
    const int sourceStride[4] = {picture.width * picture.bytesPerPixel, 0, 0, 0};
    sws_scale(fToEncoder.get(), source, sourceStride, 0, picture.height, fPicture->data, fPicture->linesize);
    // pts is the frame number, matching the one-frame time base.
    fPicture->pts = fPicturesWritten++;
    encode(*fVideoEncoder, *fVideoStream, fPicture.get());
}

void MediaWriter::writeSound(const float* const* planes, int count) {
    ffmpeg::check(av_frame_make_writable(fSound.get()), "sound");
    // An encoder that needs whole blocks gets the last one padded with silence.
    const bool shortLastBlock = (fSoundEncoder->codec->capabilities & AV_CODEC_CAP_SMALL_LAST_FRAME) != 0 ||
                                (fSoundEncoder->codec->capabilities & AV_CODEC_CAP_VARIABLE_FRAME_SIZE) != 0;
    // count must not exceed fSoundBlock, the size of the frame's buffer. Example: with a block of
    // 1024 and a final call of 300 samples, an encoder that takes a short last frame gets 300
    // samples, and any other gets 1024 with 724 of silence. So for such an encoder, every call
    // before the last should bring a whole block.
    fSound->nb_samples = shortLastBlock ? count : fSoundBlock;
    const int made = swr_convert(fSoundToEncoder.get(), fSound->extended_data, count,
                                 reinterpret_cast<const uint8_t**>(const_cast<const float**>(planes)), count);
    ffmpeg::check(made, "sound conversion");
    if (made < fSound->nb_samples) {
        av_samples_set_silence(fSound->extended_data, made, fSound->nb_samples - made,
                               fSound->ch_layout.nb_channels, AVSampleFormat(fSound->format));
    }
    // pts is the number of samples written before this block, in the 1/sample_rate time base.
    fSound->pts = fSamplesWritten;
    fSamplesWritten += fSound->nb_samples;
    encode(*fSoundEncoder, *fSoundStream, fSound.get());
}

void MediaWriter::finish() {
    // Null frames drain both encoders before the trailer is written.
    encode(*fVideoEncoder, *fVideoStream, nullptr);
    if (fSoundEncoder) encode(*fSoundEncoder, *fSoundStream, nullptr);
    ffmpeg::check(av_write_trailer(fOutput.get()), "cannot finish \"" + fPath + "\"");
    // Closing here rather than in OutputCloser reports write errors before the rename;
    // OutputCloser then finds pb null and skips it.
    ffmpeg::check(avio_closep(&fOutput->pb), "cannot write \"" + fPath + "\"");
    std::error_code error;
    std::filesystem::rename(fPart.path, fPath, error);
    if (error) throw std::runtime_error("cannot name the finished video \"" + fPath + "\": " + error.message());
    // Set only after the rename, so any failure above leaves the part file to be removed.
    fPart.kept = true;
}
