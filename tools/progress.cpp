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
    : total_(total), terminal_(isatty(STDERR_FILENO) == 1), start_(std::chrono::steady_clock::now()) {}

Progress::~Progress() {
    if (shown_) std::fputs(kClearLine, stderr);
}

void Progress::advance() {
    ++done_;
    if (!terminal_ || total_ == 0 || std::chrono::steady_clock::now() - start_ < kQuietTime) return;
    draw();
}

void Progress::note(const std::string& text) {
    if (shown_) std::fputs(kClearLine, stderr);
    std::fprintf(stderr, "qivxf: %s\n", text.c_str());
    if (shown_) draw();
}

void Progress::draw() {
    const size_t filled = done_ * kBarWidth / total_;
    const std::string bar = std::string(filled, '#') + std::string(kBarWidth - filled, '.');
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    const double perSecond = double(done_) / seconds;
    const long left = std::lround(double(total_ - done_) / perSecond);
    std::fprintf(stderr, "\r[%s] %zu/%zu  %.1f frames/s  %ld:%02ld left\033[K", bar.c_str(), done_, total_,
                 perSecond, left / 60, left % 60);
    std::fflush(stderr);
    shown_ = true;
}
