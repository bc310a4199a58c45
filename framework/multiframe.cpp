/*
 * Tests that an image record exists, has pixels and has exactly the wanted geometry.
 */
#include "framework/multiframe.h"

bool imageFits(const FrameImage* image, int width, int height, int bytesPerPixel) {
    return image != nullptr && image->fPixels != nullptr && image->fWidth == width &&
           image->fHeight == height && image->fBytesPerPixel == bytesPerPixel;
}
