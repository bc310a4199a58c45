// Parameter tables: the static definitions and each instance's current values.
#pragma once

#include <cstdint>

constexpr int kMaxParams = 6;

struct ParamDef {
    float fDefault;
    char fName[16];  // NUL-padded
};

struct ParamSlot {
    float fValue;
    char fDisplay[16];
};

// Writes the value as "%f" (or "%g" when that does not fit) into the slot's
// display text, blank-padded after the terminating NUL.
void formatDisplay(ParamSlot& slot);

// Keeps every value inside [0, 1]; NaN becomes 0. Stores the result back.
void clampParameters(ParamSlot* slots, uint32_t count);
