// A small FreeFrame host for the tests: loads a built plug-in library with
// dlopen and drives it only through plugMain, as a real host does.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "framework/freeframe.h"
#include "framework/multiframe.h"

// A frame of the kind hosts pass: rows without gaps, 3 or 4 bytes a pixel.
struct Picture {
    int width = 0;
    int height = 0;
    int bytesPerPixel = 0;
    std::vector<uint8_t> bytes;

    Picture() = default;
    Picture(int width, int height, int bytesPerPixel, uint8_t fill = 0);

    uint8_t* pixel(int x, int y) { return bytes.data() + (size_t(y) * width + x) * bytesPerPixel; }
    const uint8_t* pixel(int x, int y) const {
        return bytes.data() + (size_t(y) * width + x) * bytesPerPixel;
    }
    uint8_t* data() { return bytes.data(); }
    bool operator==(const Picture& other) const = default;
};

// Deterministic noise, different for every seed; covers 0 and 255.
Picture randomPicture(int width, int height, int bytesPerPixel, uint32_t seed);

// The first (x, y, byte) where two pictures differ, for failure messages.
std::string firstDifference(const Picture& actual, const Picture& expected);

class PluginLibrary {
public:
    explicit PluginLibrary(const std::string& name);  // <name>.so from the build's plug-in folder
    // The library in another file, such as a copy that gets globals of its own.
    PluginLibrary(const std::string& name, const std::string& path);
    ~PluginLibrary();
    PluginLibrary(const PluginLibrary&) = delete;
    PluginLibrary& operator=(const PluginLibrary&) = delete;

    const std::string& name() const { return name_; }
    FFMixed call(uint32_t code, FFMixed input, void* instance = nullptr) const;
    uint32_t call(uint32_t code, uint32_t input = 0, void* instance = nullptr) const;
    uint32_t callPointer(uint32_t code, const void* input, void* instance = nullptr) const;
    void* address(uint32_t code, uint32_t input = 0, void* instance = nullptr) const;

private:
    std::string name_;
    void* handle_ = nullptr;
    FFMixed (*plugMain_)(uint32_t, FFMixed, void*) = nullptr;
};

// One instance, ended when it goes out of scope.
class PluginInstance {
public:
    PluginInstance(const PluginLibrary& library, int width, int height, int bytesPerPixel,
                   uint32_t orientation = 1);
    ~PluginInstance();
    PluginInstance(const PluginInstance&) = delete;
    PluginInstance& operator=(const PluginInstance&) = delete;

    void* id() const { return id_; }
    uint32_t set(uint32_t index, float value) const;
    float get(uint32_t index) const;
    std::string display(uint32_t index) const;

    uint32_t processFrame(Picture& frame) const;
    uint32_t processFrameCopy(const Picture& input, Picture& output) const;
    // The multi-frame call with one input (to == nullptr) or two.
    uint32_t processMulti(const Picture& from, const Picture* to, Picture& output) const;
    uint32_t processMulti(MultiFrame& frames) const;

    // The picture of the multi-frame call for these inputs, output starting black.
    Picture render(const Picture& from, const Picture& to) const;

private:
    const PluginLibrary& library_;
    void* id_ = nullptr;
    int width_;
    int height_;
    int bytesPerPixel_;
};

// A FrameImage describing a picture owned by the caller.
FrameImage imageOf(Picture& picture);
FrameImage imageOf(const Picture& picture);

// Everything written to standard error (where messages go) while it lives.
class StderrCapture {
public:
    StderrCapture();
    ~StderrCapture();
    std::string text();  // stops capturing

private:
    int savedFd_ = -1;
    int fileFd_ = -1;
    std::string text_;
    bool done_ = false;
};

// The names of all plug-in libraries this build declares.
std::vector<std::string> builtPlugins();
