// The display text FreeFrame hosts ask for with getParameterDisplay.
#pragma once

constexpr int kDisplayBytes = 16;

// Writes the value as "%f" (or "%g" when that does not fit) into the display
// text, blank-padded after the terminating NUL.
void formatDisplay(float value, char (&display)[kDisplayBytes]);
