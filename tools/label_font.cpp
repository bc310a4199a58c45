/*
 * Draws text from the glyph table in font_glyphs.h, with each set font pixel enlarged to a
 * scale-by-scale square. textWidth measures the same layout drawText uses, with glyphs
 * kGlyphAdvance font pixels apart.
 */
#include "tools/label_font.h"

#include <algorithm>

#include "tools/font_glyphs.h"

namespace {

constexpr GlyphArt kUnknown{'?', {"#####", "#...#", "#...#", "#...#", "#...#", "#...#", "#####", "....."}};

// Linear search; a character missing from kGlyphArt gets kUnknown.
const GlyphArt& glyphOf(char character) {
    for (const GlyphArt& glyph : kGlyphArt) {
        if (glyph.character == character) return glyph;
    }
    return kUnknown;
}

// Clipped on every side, so a glyph partly off the canvas draws only its visible part; only the
// first three bytes of each pixel are written.
void fillSquare(Picture& canvas, int left, int top, int scale, TextColour colour) {
    const int right = std::min(canvas.width, left + scale);
    const int bottom = std::min(canvas.height, top + scale);
    for (int y = std::max(0, top); y < bottom; ++y) {
        for (int x = std::max(0, left); x < right; ++x) {
            uint8_t* pixel = canvas.pixel(x, y);
            pixel[0] = colour.r;
            pixel[1] = colour.g;
            pixel[2] = colour.b;
        }
    }
}

}  // namespace

int textWidth(const std::string& text, int scale) {
    // The last glyph's spacing column is left out: "ab" at scale 2 is (2*6 - 1) * 2 = 22 pixels.
    return text.empty() ? 0 : (int(text.size()) * kGlyphAdvance - 1) * scale;
}

void drawText(Picture& canvas, int x, int y, const std::string& text, int scale, TextColour colour) {
    for (size_t i = 0; i < text.size(); ++i) {
        const GlyphArt& glyph = glyphOf(text[i]);
        const int left = x + int(i) * kGlyphAdvance * scale;
        for (int row = 0; row < kGlyphHeight; ++row) {
            for (int column = 0; column < kGlyphWidth; ++column) {
                if (glyph.rows[row][column] == '#') {
                    fillSquare(canvas, left + column * scale, y + row * scale, scale, colour);
                }
            }
        }
    }
}
