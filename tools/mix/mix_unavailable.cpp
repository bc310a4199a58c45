// qivxf mix in a build without FFmpeg's development libraries.
#include <stdexcept>

#include "tools/mix/mix_command.h"

void runMix(const std::vector<std::string>&) {
    throw std::runtime_error(
        "this qivxf was built without FFmpeg's libraries, so it cannot mix; install pkg-config and "
        "libavformat-dev libavcodec-dev libswscale-dev libswresample-dev libavutil-dev, then configure again");
}
