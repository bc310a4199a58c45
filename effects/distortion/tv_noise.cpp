#include "effects/distortion/tv_noise.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "framework/bytemap.h"
#include "framework/row_scheduler.h"
#include "framework/pixels.h"
#include "framework/random.h"

namespace {

constexpr int kNoiseImages = 8;

// Eight noise images of one byte a pixel, one after another.
struct NoiseStore : TransitionState {
    explicit NoiseStore(size_t pixelCount)
        : pixelCount(pixelCount), samples(new uint8_t[kNoiseImages * pixelCount]) {}

    const uint8_t* image(int index) const { return samples.get() + size_t(index) * pixelCount; }

    StateForRenderer forRenderer() const override {
        return {samples.get(), kNoiseImages * pixelCount, 0, pick};
    }

    size_t pixelCount;
    std::unique_ptr<uint8_t[]> samples;
    int pick = 0;  // the noise image of the current frame
};

// The generator restarts from a fixed seed, so every instance of one size
// deals the same noise images.
void dealNoise(NoiseStore& store) {
    seedRandom(1000000);
    seedRandom(static_cast<uint32_t>(drawRandom() / double(kRandomMax) * 65536.0));
    const size_t sampleCount = kNoiseImages * store.pixelCount;
    for (size_t k = 0; k < sampleCount; ++k) {
        store.samples[k] = static_cast<uint8_t>(drawRandom() / (double(kRandomMax) / 255.0));
    }
}

// One integer from a parameter, the way the snow controls are scaled:
// trunc(top - span * value) in single precision.
int scaledParam(const ParameterValues& parameters, const char* key, float top, float span) {
    return static_cast<int>(top - span * parameters[key]);
}

// The snow colour of a noise sample: a grey level around 127 whose spread is
// the strength, then weighted per channel. Bytes 0, 1, 2 are blue, green, red;
// byte 3 of 4-byte pixels is weighted 0. Parameters lie in [0, 1], so the
// strength is 0 to 250 and each weight 0 to 255: sample * strength is at most
// 63750, the grey 2 to 251 and weight * grey at most 64005, all exact in 16
// bits, which lets the compiler work sixteen lanes to a vector.
struct SnowColours {
    uint16_t strength;
    uint16_t greyOffset;  // 127 - strength / 2, at least 2
    uint16_t channelWeight[4];

    explicit SnowColours(const ParameterValues& parameters)
        : strength(static_cast<uint16_t>(scaledParam(parameters, "noiseStrength", 250.0f, 250.0f))),
          greyOffset(static_cast<uint16_t>(127 - (strength >> 1))),
          channelWeight{static_cast<uint16_t>(scaledParam(parameters, "reverseBlue", 255.0f, 255.0f)),
                        static_cast<uint16_t>(scaledParam(parameters, "reverseGreen", 255.0f, 255.0f)),
                        static_cast<uint16_t>(scaledParam(parameters, "reverseRed", 255.0f, 255.0f)), 0} {}
};

// Pixels are taken in runs: the snow colours of a run are worked out into a
// small block laid out like the pixels, then blended with the picture under
// them byte by byte; both loops the compiler turns into vector code.
constexpr size_t kRunPixels = 64;

// 0xFF for the colour bytes of a block of kByteBlock bytes, 0 for byte 3 of
// 4-byte pixels. A constant, so that the compiler keeps it as a vector and
// never copies it through the stack.
template <int Bytes>
constexpr ChannelLanes kColourLanes = channelLanes(Bytes, 0xFF, 0);

// One row, every pixel blended from the picture under the snow towards the
// snow colour of its noise sample. Byte 3 of 4-byte pixels goes through the
// same blend, which keeps the byte loop uniform, and is masked to 0 after it.
// The colours come by value, so that the row's byte stores cannot alias them.
template <int Bytes>
void drawSnowRow(uint8_t* out, const uint8_t* under, const uint8_t* noiseRow, size_t width, size_t grainStep,
                 const SnowColours snow, int snowWeight) {
    uint8_t gatheredSamples[kRunPixels];
    uint8_t snowRun[kRunPixels * Bytes];
    size_t noiseColumn16 = 0;  // the noise column times 16
    for (size_t runStart = 0; runStart < width; runStart += kRunPixels) {
        const size_t runPixels = std::min(kRunPixels, width - runStart);
        // At grain 16 (the default) the samples of a run are the noise row
        // itself; coarser grains repeat samples, gathered first.
        const uint8_t* samples = noiseRow + runStart;
        if (grainStep != 16) {
            for (size_t k = 0; k < runPixels; ++k, noiseColumn16 += grainStep) {
                gatheredSamples[k] = noiseRow[noiseColumn16 >> 4];
            }
            samples = gatheredSamples;
        }
        for (size_t k = 0; k < runPixels; ++k) {
            const auto grey = static_cast<uint16_t>((static_cast<uint16_t>(samples[k] * snow.strength) >> 8) +
                                                    snow.greyOffset);
            for (int c = 0; c < Bytes; ++c) {
                snowRun[k * Bytes + c] = static_cast<uint8_t>(static_cast<uint16_t>(snow.channelWeight[c] * grey) >> 8);
            }
        }
        const size_t offset = runStart * Bytes;
        mapBytes(out + offset, under + offset, snowRun, runPixels * Bytes,
                 [snowWeight](uint8_t base, uint8_t snowByte, size_t lane) {
                     return static_cast<uint8_t>(blendByte(base, snowByte, snowWeight) & kColourLanes<Bytes>[lane]);
                 });
    }
}

}  // namespace

std::unique_ptr<TransitionState> createNoiseStore(const FrameGeometry& geometry, const ParameterValues&) {
    auto store = std::make_unique<NoiseStore>(static_cast<size_t>(geometry.width) *
                                              static_cast<size_t>(geometry.height));
    dealNoise(*store);
    return store;
}

void pickNoiseImage(const FrameContext& frame) {
    // r / 32767 * 7 is at most 7, so the pick always names one of the images.
    frame.stateAs<NoiseStore>().pick = static_cast<int>(drawRandom() / double(kRandomMax) * 7.0);
}

void drawTvNoise(const FrameContext& frame) {
    // The snow weighs most in the middle of the fader and least at its ends;
    // the picture under it switches from the from-image to the to-image there.
    const double position = frame.position;
    const int snowWeight = 255 - static_cast<int>(std::fabs(0.5 - position) * 510.0);
    const uint8_t* baseImage = position <= 0.5 ? frame.fromImage : frame.toImage;
    const NoiseStore& store = frame.stateAs<NoiseStore>();
    const uint8_t* noise = store.image(store.pick);
    const SnowColours snow(frame.parameters);
    // Grain: pixel (row, column) takes the sample at (grain * row >> 4,
    // grain * column >> 4), so at 16 every pixel has its own sample and at 1 a
    // 16 x 16 block shares one.
    const size_t grainStep = static_cast<size_t>(scaledParam(frame.parameters, "noiseSize", 16.0f, 15.0f));
    const size_t width = static_cast<size_t>(frame.width);

    withPixelSize(frame.bytesPerPixel, [&](auto pixelSize) {
        parallelRows(frame.height, [&](int row) {
            const size_t rowStart = static_cast<size_t>(row) * frame.rowBytes;
            const uint8_t* noiseRow = noise + ((grainStep * static_cast<size_t>(row)) >> 4) * width;
            drawSnowRow<decltype(pixelSize)::value>(frame.output + rowStart, baseImage + rowStart, noiseRow,
                                                    width, grainStep, snow, snowWeight);
        });
    });
}
