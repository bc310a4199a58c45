#include "tools/contact_sheet.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "tools/label_font.h"

namespace {

constexpr int kMargin = 8;
constexpr int kGap = 4;
constexpr uint8_t kGround = 24;
constexpr TextColour kInk{230, 230, 230};
const char kColumnTitle[] = "Cross Fade";

struct Layout {
    int scale;
    int frameWidth;
    int frameHeight;
    int labelWidth;   // the left column of row labels
    int headerHeight; // the line of column labels
    int left(size_t column) const { return kMargin + labelWidth + int(column) * (frameWidth + kGap); }
    int top(size_t row) const { return kMargin + headerHeight + int(row) * (frameHeight + kGap); }
};

Layout layoutOf(const std::vector<SheetRow>& rows) {
    const Picture& first = rows.front().frames.front();
    Layout layout{std::clamp(first.width / 160, 1, 4), first.width, first.height, 0, 0};
    int widest = textWidth(kColumnTitle, layout.scale);
    for (const SheetRow& row : rows) widest = std::max(widest, textWidth(row.label, layout.scale));
    layout.labelWidth = widest + 2 * kGap;
    layout.headerHeight = kGlyphHeight * layout.scale + kGap;
    return layout;
}

void copyFrame(Picture& sheet, const Picture& frame, int left, int top) {
    for (int y = 0; y < frame.height; ++y) {
        uint8_t* target = sheet.pixel(left, top + y);
        const uint8_t* source = frame.pixel(0, y);
        for (int x = 0; x < frame.width; ++x) {
            std::memcpy(target + x * 3, source + x * frame.bytesPerPixel, 3);
        }
    }
}

// As many leading characters of a column label as fit above its frame.
std::string fitted(const std::string& label, int width, int scale) {
    std::string text = label;
    while (!text.empty() && textWidth(text, scale) > width) text.pop_back();
    return text;
}

// Label text centred vertically beside the frame row.
int labelTop(const Layout& layout, size_t row) {
    return layout.top(row) + (layout.frameHeight - kGlyphHeight * layout.scale) / 2;
}

}  // namespace

Picture composeSheet(const std::vector<std::string>& columnLabels, const std::vector<SheetRow>& rows) {
    const Layout layout = layoutOf(rows);
    const int width = layout.left(columnLabels.size()) - kGap + kMargin;
    const int height = layout.top(rows.size()) - kGap + kMargin;
    Picture sheet(width, height, 3, kGround);
    drawText(sheet, kMargin, kMargin, kColumnTitle, layout.scale, kInk);
    for (size_t column = 0; column < columnLabels.size(); ++column) {
        const std::string label = fitted(columnLabels[column], layout.frameWidth, layout.scale);
        drawText(sheet, layout.left(column), kMargin, label, layout.scale, kInk);
    }
    for (size_t row = 0; row < rows.size(); ++row) {
        drawText(sheet, kMargin, labelTop(layout, row), rows[row].label, layout.scale, kInk);
        for (size_t column = 0; column < columnLabels.size(); ++column) {
            copyFrame(sheet, rows[row].frames[column], layout.left(column), layout.top(row));
        }
    }
    return sheet;
}
