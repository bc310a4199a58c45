#include "framework/multiframe.h"

#include <cstdlib>
#include <cstring>
#include <new>

void releaseImage(FrameImage& image) {
    if (image.fPixels != nullptr) {
        if (image.fExtra != nullptr && image.fExtra != image.fPixels) std::free(image.fExtra);
        std::free(image.fPixels);
    }
    image = FrameImage{};
    image.fFormat = kFormatReleased;
}

void prepareImage(FrameImage& image, const void* source, int width, int height, int bytesPerPixel) {
    const size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(height) * bytesPerPixel;
    if (!imageFits(&image, width, height, bytesPerPixel)) {
        releaseImage(image);
        image.fPixels = static_cast<uint8_t*>(std::malloc(bytes));
        if (image.fPixels == nullptr) throw std::bad_alloc();
        image.fWidth = width;
        image.fHeight = height;
        image.fBytesPerPixel = bytesPerPixel;
    }
    image.fFormat = bytesPerPixel == 2 ? kFormatReleased : kFormatRgb;
    std::memcpy(image.fPixels, source, bytes);
    image.fExtra = nullptr;
    image.fReserved[0] = image.fReserved[1] = 0;
}

bool imageFits(const FrameImage* image, int width, int height, int bytesPerPixel) {
    return image != nullptr && image->fPixels != nullptr && image->fWidth == width &&
           image->fHeight == height && image->fBytesPerPixel == bytesPerPixel;
}
