#include "framework/parameters.h"

#include <cmath>
#include <cstdio>
#include <cstring>

void formatDisplay(ParamSlot& slot) {
    std::memset(slot.fDisplay, ' ', sizeof slot.fDisplay);
    char text[64];
    int length = std::snprintf(text, sizeof text, "%f", static_cast<double>(slot.fValue));
    if (length < 0 || length >= static_cast<int>(sizeof slot.fDisplay)) {
        // Large values: "%g" needs at most 12 characters ("-3.40282e+38").
        length = std::snprintf(text, sizeof text, "%g", static_cast<double>(slot.fValue));
    }
    std::memcpy(slot.fDisplay, text, static_cast<size_t>(length) + 1);
}

void clampParameters(ParamSlot* slots, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i) {
        float& value = slots[i].fValue;
        if (std::isnan(value) || value < 0.0f) {
            value = 0.0f;
        } else if (value > 1.0f) {
            value = 1.0f;
        }
    }
}
