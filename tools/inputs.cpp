/*
 * Loads or builds the run's two input pictures at one depth and one size. Given files are read
 * first, because their size decides the size of any built-in picture. The size is taken from the
 * --to file, else the --from file, else --size, else the default. memoryRanOut turns an allocation
 * failure into a message that names the size.
 */
#include "tools/inputs.h"

#include <new>
#include <stdexcept>

#include "tools/png_file.h"
#include "tools/test_pictures.h"

namespace {

std::string sizeText(const Picture& picture) {
    return std::to_string(picture.width) + "x" + std::to_string(picture.height);
}

}  // namespace

InputPictures loadInputs(const Options& options, FrameSize defaultSize) {
    const int depth = options.bytesPerPixel;
    InputPictures inputs;
    if (!options.fromFile.empty()) inputs.from = readPng(options.fromFile, depth);
    if (!options.toFile.empty()) inputs.to = readPng(options.toFile, depth);
    if (!options.fromFile.empty() && !options.toFile.empty() &&
        (inputs.from.width != inputs.to.width || inputs.from.height != inputs.to.height)) {
        throw std::runtime_error("\"" + options.fromFile + "\" is " + sizeText(inputs.from) + " but \"" +
                                 options.toFile + "\" is " + sizeText(inputs.to) +
                                 "; the pictures must be the same size");
    }
    // When both files are given they were checked equal above, so the order of the two overrides
    // below does not matter.
    FrameSize size = options.size.value_or(defaultSize);
    if (!options.fromFile.empty()) size = {inputs.from.width, inputs.from.height};
    if (!options.toFile.empty()) size = {inputs.to.width, inputs.to.height};
    // Only the building of built-in pictures is guarded here; allocation failures while reading
    // files are not caught here.
    try {
        if (options.fromFile.empty()) inputs.from = colourBars(size.width, size.height, depth);
        if (options.toFile.empty()) inputs.to = radialPattern(size.width, size.height, depth);
    } catch (const std::bad_alloc&) {
        throw memoryRanOut(size.width, size.height, depth);
    }
    return inputs;
}

std::runtime_error memoryRanOut(int width, int height, int bytesPerPixel) {
    // Rounded up to whole MiB in 64 bits: 1920x1080 at 4 bytes is 8,294,400 bytes, which gives 8.
    const uint64_t mebibytes = (uint64_t(width) * height * bytesPerPixel + (1 << 20) - 1) >> 20;
    return std::runtime_error("memory ran out for pictures of " + std::to_string(width) + "x" +
                              std::to_string(height) + " at " + std::to_string(bytesPerPixel * 8) + " bits (" +
                              std::to_string(mebibytes) + " MiB each)");
}
