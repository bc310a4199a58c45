// PNG files of 8-bit RGBA pictures, for handing clips to a real editor engine
// and reading back what it rendered.
#pragma once

#include <string>

#include "tests/host.h"

// Writes a picture of 4 bytes a pixel, in the order R, G, B, A.
void writePng(const std::string& path, const Picture& picture);

// Reads an 8-bit RGB or RGBA file as 4 bytes a pixel (alpha 255 where the
// file has none). Throws std::runtime_error when the file is not readable.
Picture readPng(const std::string& path);
