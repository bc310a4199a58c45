/*
 * Draws a progress bar on standard error after a quiet first 400 ms, counting frames through
 * advance; note prints a line and redraws the bar, and the destructor erases a shown bar.
 */
#include "tools/progress.h"

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <string>

namespace {

constexpr auto kQuietTime = std::chrono::milliseconds(400);
constexpr size_t kBarWidth = 40;
constexpr const char* kClearLine = "\r\033[K";

}  // namespace

Progress::Progress(size_t total)
    : fTotal(total), fTerminal(isatty(STDERR_FILENO) == 1), fStart(std::chrono::steady_clock::now()) {}

Progress::~Progress() {
    if (fShown) std::fputs(kClearLine, stderr);
}

void Progress::advance() {
    ++fDone;
    // Frames are counted even while nothing is drawn, so the first bar that appears already shows
    // the true count.
    if (!fTerminal || fTotal == 0 || std::chrono::steady_clock::now() - fStart < kQuietTime) return;
    draw();
}

void Progress::note(const std::string& text) {
    if (fShown) std::fputs(kClearLine, stderr);
    std::fprintf(stderr, "qivxf: %s\n", text.c_str());
    if (fShown) draw();
}

void Progress::draw() {
    // Example: 3 of 9 frames fill 3*40/9 = 13 of the 40 characters; 3 frames in 1.5 s give 2
    // frames/s, and the 6 left take 3 s, shown as 0:03.
    const size_t filled = fDone * kBarWidth / fTotal;
    const std::string bar = std::string(filled, '#') + std::string(kBarWidth - filled, '.');
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - fStart).count();
    const double perSecond = double(fDone) / seconds;
    const long left = std::lround(double(fTotal - fDone) / perSecond);
    std::fprintf(stderr, "\r[%s] %zu/%zu  %.1f frames/s  %ld:%02ld left\033[K", bar.c_str(), fDone, fTotal,
                 perSecond, left / 60, left % 60);
    std::fflush(stderr);
    fShown = true;
}
