// A small bitmap font for the labels of contact sheets.
#pragma once

#include <cstdint>
#include <string>

#include "host/plugin_host.h"

constexpr int kGlyphWidth = 5;
constexpr int kGlyphHeight = 8;
constexpr int kGlyphAdvance = kGlyphWidth + 1;

struct TextColour {
    uint8_t r, g, b;
};

// Width in pixels of a text drawn at this scale.
int textWidth(const std::string& text, int scale);

// Draws text with its top-left corner at (x, y), each font pixel a scale x scale
// square, clipped to the picture. Characters outside the font show as boxes.
void drawText(Picture& canvas, int x, int y, const std::string& text, int scale, TextColour colour);
