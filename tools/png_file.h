// Pictures in and out of PNG files, through libpng's simplified interface.
#pragma once

#include <string>

#include "host/plugin_host.h"

// Reads any PNG (RGB, RGBA, grey, palette, any bit depth) as 3- or 4-byte
// pixels in R, G, B (, A) order, in the file's own encoding as image viewers
// show it: 16-bit samples keep their high byte (0x8080 is 128), no gamma is
// applied. Without an alpha channel in the file byte 3 is 255; a 3-byte read
// composites the file's alpha over black (full green at alpha 128 is 128).
// Throws std::runtime_error.
Picture readPng(const std::string& path, int bytesPerPixel);

// Writes a 3-byte picture as RGB, a 4-byte one as RGBA, into an existing
// folder. The file appears only when complete (see writeWholeFile).
void writePng(const std::string& path, const Picture& picture);
