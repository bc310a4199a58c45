// The test host: the dlopen host core and what only tests need (noise
// pictures, difference reports, captured standard error, the build's plug-ins).
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "host/plugin_host.h"

// Deterministic noise, different for every seed; covers 0 and 255.
Picture randomPicture(int width, int height, int bytesPerPixel, uint32_t seed);

// The first (x, y, byte) where two pictures differ, for failure messages.
std::string firstDifference(const Picture& actual, const Picture& expected);

// Everything written to standard error (where messages go) while it lives.
class StderrCapture {
public:
    StderrCapture();
    ~StderrCapture();
    std::string text();  // stops capturing

private:
    int fSavedFd = -1;
    int fFileFd = -1;
    std::string fText;
    bool fDone = false;
};

// A new folder under /tmp, removed with everything in it when it goes out of
// scope.
class TemporaryFolder {
public:
    TemporaryFolder();
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::filesystem::path& path() const { return fPath; }
    std::filesystem::path operator/(const std::string& name) const { return fPath / name; }

private:
    std::filesystem::path fPath;
};

// The names of all plug-in libraries this build declares.
std::vector<std::string> builtPlugins();

// Whether the library draws through the multi-frame call; a plug-in without
// one answers it with FF_FAIL and is reached through the front ends only.
bool drawsMultiFrame(const PluginLibrary& library);
