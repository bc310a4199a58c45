/*
 * Generates the two built-in pictures pixel by pixel through put, which writes R, G and B and sets
 * any fourth byte opaque. hueColour and scaled give radialPattern its colours, and colourBars also
 * darkens its grid with scaled.
 */
#include "tools/test_pictures.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

struct Rgb {
    uint8_t r, g, b;
};

void put(Picture& picture, int x, int y, Rgb colour) {
    uint8_t* pixel = picture.pixel(x, y);
    pixel[0] = colour.r;
    pixel[1] = colour.g;
    pixel[2] = colour.b;
    if (picture.bytesPerPixel == 4) pixel[3] = 255;
}

// Fully saturated colour of a hue from 0 to 6 around the colour wheel.
Rgb hueColour(double hue) {
    const double rising = hue - std::floor(hue);
    const auto up = uint8_t(255.0 * rising);
    const auto down = uint8_t(255 - up);
    // Each sixth of the wheel ramps one channel: hue 1.5 gives up 127 and down 128, so {128, 255,
    // 0}; hue 6 wraps to red.
    switch (int(hue) % 6) {
        case 0: return {255, up, 0};
        case 1: return {down, 255, 0};
        case 2: return {0, 255, up};
        case 3: return {0, down, 255};
        case 4: return {up, 0, 255};
        default: return {255, 0, down};
    }
}

Rgb scaled(Rgb colour, double gain) {
    return {uint8_t(colour.r * gain), uint8_t(colour.g * gain), uint8_t(colour.b * gain)};
}

}  // namespace

Picture colourBars(int width, int height, int bytesPerPixel) {
    static constexpr Rgb kBars[] = {{235, 235, 235}, {235, 235, 16}, {16, 235, 235}, {16, 235, 16},
                                    {235, 16, 235},  {235, 16, 16},  {16, 16, 235},  {16, 16, 16}};
    Picture picture(width, height, bytesPerPixel);
    // At 320 by 180 the grid cell is 22 pixels and the ramp fills the bottom 30 rows, from row
    // 150.
    const int cell = std::max(4, std::min(width, height) / 8);
    const int rampTop = height - std::max(1, height / 6);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (y >= rampTop) {
                // The ramp runs from 0 at the left to 255 at the last column.
                const auto grey = uint8_t(x * 255 / std::max(1, width - 1));
                put(picture, x, y, {grey, grey, grey});
            } else {
                const bool onGrid = x % cell == 0 || y % cell == 0;
                // x * 8 / width picks one of the eight bars, 40 columns each at width 320.
                const Rgb bar = kBars[x * 8 / width];
                put(picture, x, y, onGrid ? scaled(bar, 0.35) : bar);
            }
        }
    }
    return picture;
}

Picture radialPattern(int width, int height, int bytesPerPixel) {
    Picture picture(width, height, bytesPerPixel);
    const double centreX = (width - 1) / 2.0;
    const double centreY = (height - 1) / 2.0;
    const double ringWidth = std::max(2.0, std::min(width, height) / 10.0);
    constexpr double kPi = 3.14159265358979323846;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const double dx = x - centreX;
            const double dy = y - centreY;
            // atan2 gives minus pi to pi, so the hue runs from 0 to 6 once around the centre.
            const double hue = (std::atan2(dy, dx) + kPi) / (2.0 * kPi) * 6.0;
            // Rings alternate every ringWidth of distance: at 180 high, 18 pixels bright, then 18
            // at 45 percent.
            const bool darkRing = int(std::hypot(dx, dy) / ringWidth) % 2 == 1;
            put(picture, x, y, scaled(hueColour(hue), darkRing ? 0.45 : 1.0));
        }
    }
    return picture;
}
