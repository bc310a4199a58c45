// A fault in how the tool was called: reported with exit status 2. Every
// other fault that stops a run is a std::runtime_error, reported with status 1.
#pragma once

#include <stdexcept>

struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};
