#include "tests/melt_run.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "tools/png_file.h"

namespace fs = std::filesystem;

Picture opaqueClip(int width, int height, uint32_t seed) {
    Picture picture = randomPicture(width, height, 4, seed);
    for (size_t i = 3; i < picture.bytes.size(); i += 4) picture.bytes[i] = 255;
    return picture;
}

Picture colours(Picture picture) {
    for (size_t i = 3; i < picture.bytes.size(); i += 4) picture.bytes[i] = 0;
    return picture;
}

bool everyPixelOpaque(const Picture& picture) {
    for (size_t i = 3; i < picture.bytes.size(); i += 4) {
        if (picture.bytes[i] != 255) return false;
    }
    return true;
}

MeltFolder::MeltFolder() {
    char pattern[] = "/tmp/qivxf-melt-XXXXXX";
    if (mkdtemp(pattern) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

MeltFolder::~MeltFolder() { fs::remove_all(path_); }

std::string MeltFolder::render(const std::string& arguments, int realTime) const {
    const fs::path log = path_ / "melt.log";
    std::ostringstream command;
    command << "FREI0R_PATH='" << QIVXF_FREI0R_DIR << "' '" << QIVXF_MELT << "' -quiet " << arguments
            << " -consumer 'avformat:" << (path_ / "frame%02d.png").string()
            << "' vcodec=png pix_fmt=rgba real_time=" << realTime << " > '" << log.string() << "' 2>&1";
    const int status = std::system(command.str().c_str());
    std::ifstream file(log);
    std::stringstream text;
    text << file.rdbuf();
    return "melt status " + std::to_string(status) + ", command: " + command.str() + "\n" + text.str();
}

std::string MeltFolder::frameName(int number) const {
    char name[32];
    std::snprintf(name, sizeof name, "frame%02d.png", number);
    return (path_ / name).string();
}

bool MeltFolder::hasFrame(int number) const { return fs::exists(frameName(number)); }

Picture MeltFolder::frame(int number) const { return readPng(frameName(number), 4); }
