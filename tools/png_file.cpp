#include "tools/png_file.h"

#include <png.h>

#include <cstdio>
#include <filesystem>
#include <stdexcept>

namespace {

// Frames beyond this many pixels would not fit a plug-in's 32-bit geometry.
constexpr uint64_t kMaxPixels = uint64_t(1) << 28;

std::runtime_error readError(const std::string& path, const char* reason) {
    return std::runtime_error("cannot read \"" + path + "\": " + reason);
}

}  // namespace

Picture readPng(const std::string& path, int bytesPerPixel) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) throw readError(path, image.message);
    if (uint64_t(image.width) * image.height > kMaxPixels) {
        png_image_free(&image);
        throw readError(path, "the picture is too large");
    }
    image.format = bytesPerPixel == 4 ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    Picture picture(int(image.width), int(image.height), bytesPerPixel);
    const png_color black{0, 0, 0};
    if (!png_image_finish_read(&image, &black, picture.data(), 0, nullptr)) {
        throw readError(path, image.message);
    }
    return picture;
}

void writePng(const std::string& path, const Picture& picture) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(picture.width);
    image.height = png_uint_32(picture.height);
    image.format = picture.bytesPerPixel == 4 ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    if (!folder.empty()) std::filesystem::create_directories(folder, error);
    const std::string partial = path + ".partial";
    if (!png_image_write_to_file(&image, partial.c_str(), 0, picture.bytes.data(), 0, nullptr)) {
        std::remove(partial.c_str());
        throw std::runtime_error("cannot write \"" + path + "\": " + image.message);
    }
    std::filesystem::rename(partial, path, error);
    if (error) {
        std::remove(partial.c_str());
        throw std::runtime_error("cannot write \"" + path + "\": " + error.message());
    }
}
