/*
 * Formats a parameter value into its fixed-size display text.
 */
#include "framework/parameters.h"

#include <cstdio>
#include <cstring>

void formatDisplay(float value, char (&display)[kDisplayBytes]) {
    std::memset(display, ' ', sizeof display);
    char text[64];
    int length = std::snprintf(text, sizeof text, "%f", static_cast<double>(value));
    // Example: 1e10 gives 18 characters under "%f", which is too many for the 16 bytes, so "%g"
    // yields "1e+10".
    if (length < 0 || length >= static_cast<int>(sizeof display)) {
        // Large values: "%g" needs at most 12 characters ("-3.40282e+38").
        length = std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    }
    std::memcpy(display, text, static_cast<size_t>(length) + 1);
}
