#include "tests/melt_run.h"

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "tools/png_file.h"

namespace fs = std::filesystem;

namespace {

// melt 7.12 has been seen, once in some hundred runs on a busy machine, to
// sleep forever without having started its consumer: no frame written, one
// thread left. Such a run is ended after this long and run once more.
constexpr int kMeltSeconds = 120;
constexpr int kTimedOut = 124;  // timeout's exit status

}  // namespace

std::string MeltFolder::render(const std::string& arguments) const {
    const fs::path log = path() / "melt.log";
    std::ostringstream command;
    command << "FREI0R_PATH='" << QIVXF_FREI0R_DIR << "' timeout " << kMeltSeconds << " '" << QIVXF_MELT
            << "' -quiet " << arguments << " -consumer 'avformat:" << (path() / "frame%02d.png").string()
            << "' vcodec=png pix_fmt=rgba real_time=-1 > '" << log.string() << "' 2>&1";
    int status = std::system(command.str().c_str());
    std::string note;
    if (WIFEXITED(status) && WEXITSTATUS(status) == kTimedOut) {
        note = "the first run did not end within " + std::to_string(kMeltSeconds) + " s; run again\n";
        status = std::system(command.str().c_str());
    }
    std::ifstream file(log);
    std::stringstream text;
    text << file.rdbuf();
    return note + "melt status " + std::to_string(status) + ", command: " + command.str() + "\n" + text.str();
}

std::string MeltFolder::frameName(int number) const {
    char name[32];
    std::snprintf(name, sizeof name, "frame%02d.png", number);
    return (path() / name).string();
}

bool MeltFolder::hasFrame(int number) const { return fs::exists(frameName(number)); }

Picture MeltFolder::frame(int number) const { return readPng(frameName(number), 4); }
