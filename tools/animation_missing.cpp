// AnimationFile of a qivxf built without libwebp's animation encoder.
#include "tools/animation_file.h"

#include "tools/usage_error.h"

AnimationFile::AnimationFile(std::string, int, int) {
    throw UsageError("this qivxf was built without --animation (libwebp's animation encoder, libwebp-dev, was "
                     "missing when it was configured)");
}

AnimationFile::~AnimationFile() = default;

void AnimationFile::add(const Picture&, int) {}

void AnimationFile::finish() {}
