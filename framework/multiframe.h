// The image set of the multi-frame call (function code 16). Callers build these
// records themselves, so the layout is fixed: 136 and 32 bytes on 32-bit targets.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int kMaxImages = 16;
constexpr int32_t kFormatReleased = 1;  // also the code for 2-byte pixels
constexpr int32_t kFormatRgb = 1001;    // 3 or 4 bytes per pixel

struct FrameImage {
    int32_t fFormat;
    int32_t fBytesPerPixel;
    uint8_t* fPixels;
    int32_t fWidth;
    int32_t fHeight;
    uint8_t* fExtra;  // a second buffer released with the image; may equal fPixels
    uint32_t fReserved[2];
};

struct MultiFrame {
    uint32_t fNumInputs;
    FrameImage* fInputs[kMaxImages];
    uint32_t fNumOutputs;
    FrameImage* fOutputs[kMaxImages];
};

#if UINTPTR_MAX == 0xFFFFFFFFu
static_assert(sizeof(FrameImage) == 32);
static_assert(offsetof(FrameImage, fPixels) == 8);
static_assert(offsetof(FrameImage, fWidth) == 12);
static_assert(offsetof(FrameImage, fHeight) == 16);
static_assert(offsetof(FrameImage, fExtra) == 20);
static_assert(sizeof(MultiFrame) == 136);
static_assert(offsetof(MultiFrame, fInputs) == 4);
static_assert(offsetof(MultiFrame, fNumOutputs) == 68);
static_assert(offsetof(MultiFrame, fOutputs) == 72);
#endif

// An image that has pixels of exactly this geometry.
bool imageFits(const FrameImage* image, int width, int height, int bytesPerPixel);
