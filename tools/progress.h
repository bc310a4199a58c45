// A progress bar on standard error for renders that take more than a moment:
// frames done, frames a second and time left; silent when standard error is
// not a terminal.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>

class Progress {
public:
    explicit Progress(size_t total);
    ~Progress();  // clears the bar
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    void advance();

    // One line on standard error ("qivxf: " and the text); a bar on the
    // screen is cleared for it and drawn again below it.
    void note(const std::string& text);

private:
    void draw();

    size_t fTotal;
    size_t fDone = 0;
    bool fTerminal;
    bool fShown = false;
    std::chrono::steady_clock::time_point fStart;
};
