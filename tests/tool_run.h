// Runs the qivxf tool as a user does, from a test: a child process with its
// output and error text captured; PNG files written and read back with libpng.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/plugin_host.h"

struct ToolRun {
    int status = -1;  // the exit status; -1 when the tool did not exit normally
    std::string out;
    std::string err;  // on a terminal, as the terminal got it ("\r\n" for a new line)
};

// What the child process runs under besides the arguments.
struct RunConditions {
    bool withoutRootRights = false;  // as user nobody when the test runs as root, so that modes count
    uint64_t largestFile = 0;        // bytes a file may grow to (0: no limit): writes past it fail
    uint64_t addressSpace = 0;       // bytes of memory the process may map (0: no limit)
    bool terminal = false;           // standard error on a terminal (a pseudo-terminal), not a file
};

ToolRun runTool(const std::vector<std::string>& arguments, const RunConditions& conditions = {});

// The same for a copy of the tool elsewhere.
ToolRun runProgram(const std::string& program, const std::vector<std::string>& arguments,
                   const RunConditions& conditions = {});

// The file of the tool this build made.
std::string toolFile();

// A fresh folder under /tmp, removed with everything in it at the end.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return fPath; }
    std::string file(const std::string& name) const { return fPath + "/" + name; }

private:
    std::string fPath;
};

// A 3-byte picture as RGB, a 4-byte one as RGBA.
void writeTestPng(const std::string& path, const Picture& picture);

// The file as 3- or 4-byte pixels; an empty picture if it cannot be read.
Picture readTestPng(const std::string& path, int bytesPerPixel);

// Whether `part` appears somewhere in `whole` pixel for pixel (colour bytes
// only); the top row of the first place where it does, or -1.
int rowWhereInside(const Picture& whole, const Picture& part);

// Links <name>.so of the build's plug-in folder into `folder`.
void linkPlugin(const std::string& name, const std::string& folder);
