// A small frei0r host for the tests: loads a built frei0r library with dlopen
// and calls its entry points as an editor's engine does.
#pragma once

#include <string>

#include "adapters/frei0r/frei0r_abi.h"
#include "tests/host.h"

// Noise with alpha 255, as a clip from a camera would be.
Picture opaqueClip(int width, int height, uint32_t seed);

// The colour bytes of an RGBA picture, alpha cleared: frei0r outputs have the
// FreeFrame picture's colours and alpha of their own.
Picture colours(Picture picture);

bool everyPixelOpaque(const Picture& picture);

// qivxf_<name without "QivXF", lower case>, the frei0r library of a plug-in.
std::string frei0rName(const std::string& pluginName);

class Frei0rLibrary {
public:
    // From the build's frei0r folder, or from another: a copy of a library
    // loads as a library of its own, with state of its own.
    explicit Frei0rLibrary(const std::string& pluginName, const std::string& folder = QIVXF_FREI0R_DIR);
    ~Frei0rLibrary();
    Frei0rLibrary(const Frei0rLibrary&) = delete;
    Frei0rLibrary& operator=(const Frei0rLibrary&) = delete;

    const std::string& path() const { return fLibrary.path(); }
    frei0r::PluginInfo info() const;
    frei0r::ParamInfo paramInfo(int index) const;

    frei0r::Init* init = nullptr;
    frei0r::Deinit* deinit = nullptr;
    frei0r::GetPluginInfo* getPluginInfo = nullptr;
    frei0r::GetParamInfo* getParamInfo = nullptr;
    frei0r::Construct* construct = nullptr;
    frei0r::Destruct* destruct = nullptr;
    frei0r::SetParamValue* setParamValue = nullptr;
    frei0r::GetParamValue* getParamValue = nullptr;
    frei0r::Update* update = nullptr;
    frei0r::Update2* update2 = nullptr;

private:
    template <class Function>
    void resolve(Function& function, const char* name);

    SharedLibrary fLibrary;
};

// One frei0r instance, destructed when it goes out of scope.
class Frei0rInstance {
public:
    Frei0rInstance(const Frei0rLibrary& library, unsigned width, unsigned height);
    ~Frei0rInstance();
    Frei0rInstance(const Frei0rInstance&) = delete;
    Frei0rInstance& operator=(const Frei0rInstance&) = delete;

    void set(int index, double value) const;
    double get(int index) const;
    // Pictures of 4 bytes a pixel at the instance's size.
    void update2(const Picture& first, const Picture& second, Picture& output) const;
    void update(const Picture& input, Picture& output) const;

private:
    const Frei0rLibrary& fLibrary;
    frei0r::Instance fInstance = nullptr;
};
