#include "tools/png_file.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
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

// libpng reports errors by a long jump; the two steps below keep nothing with
// a destructor in the frames it jumps over.
struct Decoder {
    png_structp png = nullptr;
    png_infop info = nullptr;
    std::FILE* file = nullptr;
    char message[256] = "";

    ~Decoder() {
        png_destroy_read_struct(&png, &info, nullptr);
        if (file != nullptr) std::fclose(file);
    }
};

void onError(png_structp png, png_const_charp text) {
    std::snprintf(static_cast<char*>(png_get_error_ptr(png)), sizeof Decoder::message, "%s", text);
    png_longjmp(png, 1);
}

void onWarning(png_structp, png_const_charp) {}

// Reads the header and asks for 8-bit RGBA rows in the file's own encoding:
// 16-bit samples keep their high byte, as image viewers show them; no gamma
// is applied.
bool readHeader(Decoder& decoder, png_uint_32& width, png_uint_32& height) {
    if (setjmp(png_jmpbuf(decoder.png))) return false;
    png_init_io(decoder.png, decoder.file);
    png_read_info(decoder.png, decoder.info);
    png_set_strip_16(decoder.png);
    png_set_packing(decoder.png);
    png_set_palette_to_rgb(decoder.png);
    png_set_expand_gray_1_2_4_to_8(decoder.png);
    png_set_tRNS_to_alpha(decoder.png);
    png_set_gray_to_rgb(decoder.png);
    png_set_add_alpha(decoder.png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(decoder.png);
    png_read_update_info(decoder.png, decoder.info);
    width = png_get_image_width(decoder.png, decoder.info);
    height = png_get_image_height(decoder.png, decoder.info);
    return true;
}

bool readRows(Decoder& decoder, png_bytepp rows) {
    if (setjmp(png_jmpbuf(decoder.png))) return false;
    png_read_image(decoder.png, rows);
    png_read_end(decoder.png, nullptr);
    return true;
}

// Colour over black weighted by alpha, rounded: 255 at alpha 128 gives 128.
uint8_t overBlack(uint8_t colour, uint8_t alpha) { return uint8_t((colour * alpha + 127) / 255); }

}  // namespace

Picture readPng(const std::string& path, int bytesPerPixel) {
    checkSignature(path);
    Decoder decoder;
    decoder.file = std::fopen(path.c_str(), "rb");
    if (decoder.file == nullptr) throw readError(path, std::strerror(errno));
    decoder.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, decoder.message, onError, onWarning);
    if (decoder.png != nullptr) decoder.info = png_create_info_struct(decoder.png);
    if (decoder.info == nullptr) throw std::bad_alloc();
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    if (!readHeader(decoder, width, height)) throw damaged(path, decoder.message);
    if (uint64_t(width) * height > kMaxPixels) throw readError(path, "the picture is too large");
    std::vector<uint8_t> rgba(size_t(width) * height * 4);
    std::vector<png_bytep> rows(height);
    for (png_uint_32 y = 0; y < height; ++y) rows[y] = rgba.data() + size_t(y) * width * 4;
    if (!readRows(decoder, rows.data())) throw damaged(path, decoder.message);

    Picture picture(int(width), int(height), bytesPerPixel);
    for (size_t pixel = 0; pixel < size_t(width) * height; ++pixel) {
        const uint8_t* source = rgba.data() + pixel * 4;
        uint8_t* target = picture.bytes.data() + pixel * bytesPerPixel;
        if (bytesPerPixel == 4) {
            std::memcpy(target, source, 4);
        } else {
            for (int channel = 0; channel < 3; ++channel) target[channel] = overBlack(source[channel], source[3]);
        }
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
