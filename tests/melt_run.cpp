#include "tests/melt_run.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "tools/png_file.h"

namespace fs = std::filesystem;

std::string MeltFolder::render(const std::string& arguments, int realTime) const {
    const fs::path log = path() / "melt.log";
    std::ostringstream command;
    command << "FREI0R_PATH='" << QIVXF_FREI0R_DIR << "' '" << QIVXF_MELT << "' -quiet " << arguments
            << " -consumer 'avformat:" << (path() / "frame%02d.png").string()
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
    return (path() / name).string();
}

bool MeltFolder::hasFrame(int number) const { return fs::exists(frameName(number)); }

Picture MeltFolder::frame(int number) const { return readPng(frameName(number), 4); }
