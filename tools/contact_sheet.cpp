#include "tools/contact_sheet.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "tools/label_font.h"

namespace {

constexpr int kMargin = 8;
constexpr int kGap = 4;
// Frames per line stop short of this width, so that --steps 1000 still
// makes a sheet that viewers open.
constexpr int kLargestFramesWidth = 4096;
constexpr uint8_t kGround = 24;
constexpr TextColour kInk{230, 230, 230};
const char kColumnTitle[] = "Cross Fade";
const char kOneInputNote[] = "one input";

struct Layout {
    int scale;
    int frameWidth;
    int frameHeight;
    int labelWidth;   // the left column of row labels
    int textHeight;   // one line of text with the gap below it
    size_t columns;   // frames on one line
    int left(size_t column) const { return kMargin + labelWidth + int(column) * (frameWidth + kGap); }
};

Layout layoutOf(const std::vector<std::string>& columnLabels, const std::vector<SheetRow>& rows) {
    const Picture& first = rows.front().frames.front();
    Layout layout{std::clamp(first.width / 160, 1, 4), first.width, first.height, 0, 0, 1};
    int widest = std::max(textWidth(kColumnTitle, layout.scale), textWidth(kOneInputNote, layout.scale));
    for (const SheetRow& row : rows) widest = std::max(widest, textWidth(row.label, layout.scale));
    layout.labelWidth = widest + 2 * kGap;
    layout.textHeight = kGlyphHeight * layout.scale + kGap;
    const size_t fitting = size_t(std::max(1, kLargestFramesWidth / (first.width + kGap)));
    layout.columns = std::min(columnLabels.size(), fitting);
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

// Draws the sheet into `sheet`, or only measures it when that is null;
// returns its height. One walk for both keeps the two in step.
class SheetWalk {
public:
    SheetWalk(Picture* sheet, const Layout& layout) : fSheet(sheet), fLayout(layout) {}

    void text(int x, int y, const std::string& text) const {
        if (fSheet != nullptr) drawText(*fSheet, x, y, text, fLayout.scale, kInk);
    }

    void frame(const Picture& frame, int x, int y) const {
        if (fSheet != nullptr) copyFrame(*fSheet, frame, x, y);
    }

    // Draws (or measures) everything; the height of the sheet.
    int draw(const std::string& caption, const std::vector<std::string>& columnLabels,
               const std::vector<SheetRow>& rows) const {
        int y = kMargin;
        text(kMargin, y, caption);
        y += fLayout.textHeight;
        const bool wrapped = fLayout.columns < columnLabels.size();
        if (!wrapped) y = labelLine(y, columnLabels, 0);
        for (const SheetRow& row : rows) {
            for (size_t first = 0; first < columnLabels.size(); first += fLayout.columns) {
                if (wrapped) y = labelLine(y, columnLabels, first);
                const size_t end = std::min(columnLabels.size(), first + fLayout.columns);
                for (size_t column = first; column < end; ++column) {
                    frame(row.frames[column], fLayout.left(column - first), y);
                }
                y += (first == 0 ? rowLabel(row, y) : fLayout.frameHeight) + kGap;
            }
        }
        return y - kGap + kMargin;
    }

private:
    // The title and the labels of the columns from `first` on; the y below them.
    int labelLine(int y, const std::vector<std::string>& columnLabels, size_t first) const {
        text(kMargin, y, kColumnTitle);
        const size_t end = std::min(columnLabels.size(), first + fLayout.columns);
        for (size_t column = first; column < end; ++column) {
            text(fLayout.left(column - first), y, fitted(columnLabels[column], fLayout.frameWidth, fLayout.scale));
        }
        return y + fLayout.textHeight;
    }

    // The label beside a row's first line, centred on its frames; the height
    // of that line, grown where the label is taller than the frames.
    int rowLabel(const SheetRow& row, int y) const {
        const int lines = row.oneInput ? 2 : 1;
        const int labelHeight = lines * fLayout.textHeight - kGap;
        const int top = y + std::max(0, (fLayout.frameHeight - labelHeight) / 2);
        text(kMargin, top, row.label);
        if (row.oneInput) text(kMargin, top + fLayout.textHeight, kOneInputNote);
        return std::max(fLayout.frameHeight, labelHeight);
    }

    Picture* fSheet;
    const Layout& fLayout;
};

}  // namespace

Picture composeSheet(const std::string& caption, const std::vector<std::string>& columnLabels,
                     const std::vector<SheetRow>& rows) {
    const Layout layout = layoutOf(columnLabels, rows);
    const int framesRight = layout.left(layout.columns) - kGap + kMargin;
    const int width = std::max(framesRight, kMargin + textWidth(caption, layout.scale) + kMargin);
    const int height = SheetWalk(nullptr, layout).draw(caption, columnLabels, rows);
    Picture sheet(width, height, 3, kGround);
    SheetWalk(&sheet, layout).draw(caption, columnLabels, rows);
    return sheet;
}
