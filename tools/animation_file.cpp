#include "tools/animation_file.h"

#include <webp/encode.h>
#include <webp/mux.h>

#include <memory>
#include <stdexcept>
#include <utility>

#include "tools/output_file.h"

namespace {

// Small previews of smooth pictures: lossy at this quality looks clean at a
// fraction of the lossless size; the encoder may still pick lossless for a frame.
constexpr float kQuality = 40.0f;
constexpr int kMethod = 5;  // slower, smaller files

using PictureHolder = std::unique_ptr<WebPPicture, decltype(&WebPPictureFree)>;

}  // namespace

AnimationFile::AnimationFile(std::string path, int width, int height) : path_(std::move(path)) {
    WebPAnimEncoderOptions options;
    if (!WebPAnimEncoderOptionsInit(&options)) throw std::runtime_error("libwebp does not match its headers");
    options.anim_params.loop_count = 0;  // for ever
    options.allow_mixed = 1;
    encoder_ = WebPAnimEncoderNew(width, height, &options);
    if (encoder_ == nullptr) throw std::runtime_error("cannot start the animation \"" + path_ + "\"");
}

AnimationFile::~AnimationFile() { WebPAnimEncoderDelete(encoder_); }

void AnimationFile::add(const Picture& frame, int milliseconds) {
    WebPConfig config;
    if (!WebPConfigInit(&config)) throw std::runtime_error("libwebp does not match its headers");
    config.quality = kQuality;
    config.method = kMethod;
    WebPPicture picture;
    if (!WebPPictureInit(&picture)) throw std::runtime_error("libwebp does not match its headers");
    picture.use_argb = 1;
    picture.width = frame.width;
    picture.height = frame.height;
    const PictureHolder holder(&picture, &WebPPictureFree);
    const int stride = frame.width * frame.bytesPerPixel;
    const int imported = frame.bytesPerPixel == 4 ? WebPPictureImportRGBX(&picture, frame.bytes.data(), stride)
                                                  : WebPPictureImportRGB(&picture, frame.bytes.data(), stride);
    if (!imported || !WebPAnimEncoderAdd(encoder_, &picture, timestamp_, &config)) {
        throw std::runtime_error("cannot encode the animation \"" + path_ + "\": " +
                                 WebPAnimEncoderGetError(encoder_));
    }
    timestamp_ += milliseconds;
}

void AnimationFile::finish() {
    WebPData data;
    WebPDataInit(&data);
    if (!WebPAnimEncoderAdd(encoder_, nullptr, timestamp_, nullptr) || !WebPAnimEncoderAssemble(encoder_, &data)) {
        throw std::runtime_error("cannot encode the animation \"" + path_ + "\": " +
                                 WebPAnimEncoderGetError(encoder_));
    }
    const std::unique_ptr<WebPData, decltype(&WebPDataClear)> holder(&data, &WebPDataClear);
    writeWholeFile(path_, data.bytes, data.size);
}
