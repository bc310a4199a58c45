// MLT's melt run as a child process on files in a folder of its own, every
// frame written as an RGBA PNG file, for the tests of the frei0r libraries in
// a real editor engine.
#pragma once

#include <filesystem>
#include <string>

#include "tests/frei0r_host.h"

class MeltFolder : public TemporaryFolder {
public:
    // Runs melt with these arguments (quoted as the shell needs them), the
    // frei0r libraries of this build found through FREI0R_PATH, and every
    // frame written to frameNN.png from 01 on, one render thread dropping no
    // frame (real_time=-1). Returns the exit status, the command and melt's
    // output, for failure messages.
    std::string render(const std::string& arguments) const;

    bool hasFrame(int number) const;
    Picture frame(int number) const;

private:
    std::string frameName(int number) const;
};
