// A FreeFrame host core: loads a plug-in library with dlopen and drives it
// only through plugMain, as a real host does. Shared by the qivxf tool, the
// tests and the benchmark; it needs no test framework.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "framework/freeframe.h"
#include "framework/multiframe.h"
#include "host/shared_library.h"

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

// Bytes of a linear congruential sequence, the one after `state` first:
// pictures with no structure for a kernel to hide a fault behind.
Picture sequencePicture(int width, int height, int bytesPerPixel, uint32_t state);

// The folder a build writes its plug-in libraries to; defined by the test
// host, which runs inside a build. The qivxf tool always names its folder.
std::string defaultPluginFolder();

class PluginLibrary {
public:
    // <name>.so (<name>.dll on Windows) from `folder`, initialised; throws
    // std::runtime_error when it cannot be loaded, exports no plugMain or
    // refuses to initialise. Ended with deInitialise before it is unloaded.
    explicit PluginLibrary(const std::string& name, const std::string& folder = defaultPluginFolder());
    ~PluginLibrary();
    PluginLibrary(const PluginLibrary&) = delete;
    PluginLibrary& operator=(const PluginLibrary&) = delete;

    const std::string& name() const { return fName; }
    FFMixed call(uint32_t code, FFMixed input, void* instance = nullptr) const;
    uint32_t call(uint32_t code, uint32_t input = 0, void* instance = nullptr) const;
    uint32_t callPointer(uint32_t code, const void* input, void* instance = nullptr) const;
    // An answer that is an address; nullptr when the call answers FF_FAIL.
    void* address(uint32_t code, uint32_t input = 0, void* instance = nullptr) const;

private:
    using PlugMain = FFMixed(QIVXF_STDCALL*)(uint32_t, FFMixed, void*);
    std::string fName;
    SharedLibrary fLibrary;
    PlugMain fPlugMain = nullptr;
};

// One instance, ended when it goes out of scope.
class PluginInstance {
public:
    PluginInstance(const PluginLibrary& library, int width, int height, int bytesPerPixel,
                   uint32_t orientation = 1);
    ~PluginInstance();
    PluginInstance(const PluginInstance&) = delete;
    PluginInstance& operator=(const PluginInstance&) = delete;

    void* id() const { return fId; }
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
    const PluginLibrary& fLibrary;
    void* fId = nullptr;
    int fWidth;
    int fHeight;
    int fBytesPerPixel;
};

// A FrameImage describing a picture owned by the caller.
FrameImage imageOf(Picture& picture);
FrameImage imageOf(const Picture& picture);
