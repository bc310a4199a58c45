#include "tools/png_file.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "tools/output_file.h"

namespace {

// Frames beyond this many pixels would not fit a plug-in's 32-bit geometry.
constexpr uint64_t kMaxPixels = uint64_t(1) << 28;

std::runtime_error readError(const std::string& path, const char* reason) {
    return std::runtime_error("cannot read \"" + path + "\": " + reason);
}

std::runtime_error damaged(const std::string& path, const char* reason) {
    return readError(path, (std::string("damaged PNG file (") + reason + ")").c_str());
}

// libpng reports a file too short for a PNG only as a read error; the
// signature tells a user what is wrong with it.
void checkSignature(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) throw readError(path, std::strerror(errno));
    png_byte signature[8] = {};
    const size_t length = std::fread(signature, 1, sizeof signature, file);
    std::fclose(file);
    if (length < sizeof signature || png_sig_cmp(signature, 0, sizeof signature) != 0) {
        throw readError(path, "not a PNG file");
    }
}

}  // namespace

Picture readPng(const std::string& path, int bytesPerPixel) {
    checkSignature(path);
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) throw damaged(path, image.message);
    if (uint64_t(image.width) * image.height > kMaxPixels) {
        png_image_free(&image);
        throw readError(path, "the picture is too large");
    }
    image.format = bytesPerPixel == 4 ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    Picture picture(int(image.width), int(image.height), bytesPerPixel);
    const png_color black{0, 0, 0};
    if (!png_image_finish_read(&image, &black, picture.data(), 0, nullptr)) {
        throw damaged(path, image.message);
    }
    return picture;
}

void writePng(const std::string& path, const Picture& picture) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(picture.width);
    image.height = png_uint_32(picture.height);
    image.format = picture.bytesPerPixel == 4 ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    png_alloc_size_t size = 0;
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, picture.bytes.data(), 0, nullptr)) {
        throw std::runtime_error("cannot write \"" + path + "\": " + image.message);
    }
    std::vector<uint8_t> encoded(size);
    if (!png_image_write_to_memory(&image, encoded.data(), &size, 0, picture.bytes.data(), 0, nullptr)) {
        throw std::runtime_error("cannot write \"" + path + "\": " + image.message);
    }
    writeWholeFile(path, encoded.data(), size);
}
