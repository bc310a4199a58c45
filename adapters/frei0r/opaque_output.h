// What a frei0r output holds beyond the FreeFrame picture. Editors hand over
// recycled memory as the output and stack tracks by byte 3 of RGBA, which the
// kernels write as FreeFrame hosts expect it (often transparent): here every
// output byte is written on every frame, and alpha is carried from the inputs.
#pragma once

#include <cstddef>
#include <cstdint>

#include "framework/position.h"

// Byte 3 of every pixel of a 4-byte output: the two inputs' alpha blended at
// the transition's position with the family's blend, so opaque inputs give an
// opaque output. At the ends the output is a copy of an input, alpha and all.
void blendInputAlpha(uint8_t* output, const ResolvedPosition& resolved, size_t pixelCount);
