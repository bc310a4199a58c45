/*
 * Encodes frames into an animated WebP file that plays in a loop. The constructor starts an
 * encoder for one frame size, each call to add encodes a frame that starts at the running
 * timestamp and moves that timestamp on by the frame's duration, and finish closes the animation
 * at the final timestamp and writes the assembled bytes to the path. So add is called for every
 * frame before finish, and the last frame's duration comes from the timestamp that finish passes.
 */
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

AnimationFile::AnimationFile(std::string path, int width, int height) : fPath(std::move(path)) {
    WebPAnimEncoderOptions options;
    if (!WebPAnimEncoderOptionsInit(&options)) throw std::runtime_error("libwebp does not match its headers");
    options.anim_params.loop_count = 0;  // for ever
    // Lets the encoder choose lossy or lossless coding for each frame.
    options.allow_mixed = 1;
    fEncoder = WebPAnimEncoderNew(width, height, &options);
    if (fEncoder == nullptr) throw std::runtime_error("cannot start the animation \"" + fPath + "\"");
}

AnimationFile::~AnimationFile() { WebPAnimEncoderDelete(fEncoder); }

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
    // Frees the picture's imported pixel buffers on every way out of add, including the throws
    // below.
    const PictureHolder holder(&picture, &WebPPictureFree);
    const int stride = frame.width * frame.bytesPerPixel;
    // 4-byte pixels are imported as RGBX, so their fourth byte is ignored.
    const int imported = frame.bytesPerPixel == 4 ? WebPPictureImportRGBX(&picture, frame.bytes.data(), stride)
                                                  : WebPPictureImportRGB(&picture, frame.bytes.data(), stride);
    if (!imported || !WebPAnimEncoderAdd(fEncoder, &picture, fTimestamp, &config)) {
        throw std::runtime_error("cannot encode the animation \"" + fPath + "\": " +
                                 WebPAnimEncoderGetError(fEncoder));
    }
    // Each frame starts where the previous one ends: three frames of 40 ms get timestamps 0, 40
    // and 80, leaving fTimestamp at 120.
    fTimestamp += milliseconds;
}

void AnimationFile::finish() {
    WebPData data;
    WebPDataInit(&data);
    // The frame-less add marks the end of the animation at fTimestamp and gives the last frame its
    // duration, which is why it precedes assembly.
    if (!WebPAnimEncoderAdd(fEncoder, nullptr, fTimestamp, nullptr) || !WebPAnimEncoderAssemble(fEncoder, &data)) {
        throw std::runtime_error("cannot encode the animation \"" + fPath + "\": " +
                                 WebPAnimEncoderGetError(fEncoder));
    }
    // Releases the assembled bytes after writing, and also if writeWholeFile throws.
    const std::unique_ptr<WebPData, decltype(&WebPDataClear)> holder(&data, &WebPDataClear);
    writeWholeFile(fPath, data.bytes, data.size);
}
