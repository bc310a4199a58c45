/*
 * Writes and reads 8-bit RGBA pictures through libpng's simplified png_image interface, turning
 * each failure into a std::runtime_error that carries the path and libpng's message. Writing
 * accepts only 4-byte pixels, while reading takes any file of 8-bit samples.
 */
#include "tests/png_file.h"

#include <png.h>

#include <stdexcept>

namespace {

// png_image frees everything it allocated when it fails or finishes.
[[noreturn]] void failed(const std::string& path, const png_image& image) {
    throw std::runtime_error(path + ": " + image.message);
}

}  // namespace

void writePng(const std::string& path, const Picture& picture) {
    if (picture.bytesPerPixel != 4) throw std::runtime_error(path + ": pictures to write are RGBA");
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(picture.width);
    image.height = static_cast<png_uint_32>(picture.height);
    image.format = PNG_FORMAT_RGBA;
    if (!png_image_write_to_file(&image, path.c_str(), 0, picture.bytes.data(), 0, nullptr)) {
        failed(path, image);
    }
}

Picture readPng(const std::string& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) failed(path, image);
    // 8-bit linear data as stored: no gamma or colour-space conversion.
    if (PNG_IMAGE_SAMPLE_COMPONENT_SIZE(image.format) != 1) {
        // begin_read succeeded, so the state it holds must be released here before throwing.
        png_image_free(&image);
        throw std::runtime_error(path + ": not 8 bits a sample");
    }
    // Set after begin_read, this format makes finish_read convert the file's pixels to RGBA.
    image.format = PNG_FORMAT_RGBA;
    Picture picture(static_cast<int>(image.width), static_cast<int>(image.height), 4);
    if (!png_image_finish_read(&image, nullptr, picture.data(), 0, nullptr)) failed(path, image);
    return picture;
}
