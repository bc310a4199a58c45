// A small frei0r host for the tests: loads a built frei0r library with dlopen
// and calls its entry points as an editor's engine does.
#pragma once

#include <string>

#pragma GCC visibility push(default)
extern "C" {
#include <frei0r.h>
}
#pragma GCC visibility pop

#include "tests/host.h"

// qivxf_<name without "QivXF", lower case>, the frei0r library of a plug-in.
std::string frei0rName(const std::string& pluginName);

class Frei0rLibrary {
public:
    explicit Frei0rLibrary(const std::string& pluginName);  // from the build's frei0r folder
    ~Frei0rLibrary();
    Frei0rLibrary(const Frei0rLibrary&) = delete;
    Frei0rLibrary& operator=(const Frei0rLibrary&) = delete;

    const std::string& path() const { return library_.path(); }
    f0r_plugin_info_t info() const;
    f0r_param_info_t paramInfo(int index) const;

    int (*init)() = nullptr;
    void (*deinit)() = nullptr;
    void (*getPluginInfo)(f0r_plugin_info_t*) = nullptr;
    void (*getParamInfo)(f0r_param_info_t*, int) = nullptr;
    f0r_instance_t (*construct)(unsigned, unsigned) = nullptr;
    void (*destruct)(f0r_instance_t) = nullptr;
    void (*setParamValue)(f0r_instance_t, f0r_param_t, int) = nullptr;
    void (*getParamValue)(f0r_instance_t, f0r_param_t, int) = nullptr;
    void (*update)(f0r_instance_t, double, const uint32_t*, uint32_t*) = nullptr;
    void (*update2)(f0r_instance_t, double, const uint32_t*, const uint32_t*, const uint32_t*,
                    uint32_t*) = nullptr;

private:
    template <class Function>
    void resolve(Function& function, const char* name);

    SharedLibrary library_;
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
    const Frei0rLibrary& library_;
    f0r_instance_t instance_ = nullptr;
};
