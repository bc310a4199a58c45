// The frei0r 1.2 C interface, as its API documentation lays it out: the
// records a host and a plug-in exchange, the constants they agree on and the
// types of the entry points a plug-in library exports. Declared here so that
// the libraries build without a frei0r development package; names of our own
// in a namespace (records keep the interface's field names), so that a
// translation unit can hold these beside a system <frei0r.h>, whose constants
// are macros, to check that both agree.
#pragma once

#include <cstdint>

namespace frei0r {

inline constexpr int kMajorVersion = 1;
inline constexpr int kMinorVersion = 2;

// PluginInfo::plugin_type
inline constexpr int kPluginTypeFilter = 0;
inline constexpr int kPluginTypeSource = 1;
inline constexpr int kPluginTypeMixer2 = 2;
inline constexpr int kPluginTypeMixer3 = 3;

// PluginInfo::color_model: byte order of a frame's 32-bit pixels.
inline constexpr int kColorModelBgra8888 = 0;
inline constexpr int kColorModelRgba8888 = 1;
inline constexpr int kColorModelPacked32 = 2;

// ParamInfo::type
inline constexpr int kParamBool = 0;
inline constexpr int kParamDouble = 1;
inline constexpr int kParamColor = 2;
inline constexpr int kParamPosition = 3;
inline constexpr int kParamString = 4;

struct PluginInfo {
    const char* name;
    const char* author;
    int plugin_type;
    int color_model;
    int frei0r_version;  // the major version of the interface the library was built for
    int major_version;   // the plug-in's own version
    int minor_version;
    int num_params;
    const char* explanation;
};

struct ParamInfo {
    const char* name;
    int type;
    const char* explanation;
};

// The values a parameter pointer points to, by ParamInfo::type.
using ParamBool = double;  // on from 0.5
using ParamDouble = double;
struct ParamColor {
    float r;
    float g;
    float b;
};
struct ParamPosition {
    double x;
    double y;
};
using ParamString = char*;

using Instance = void*;
using Param = void*;

// The entry points, by their exported names f0r_<name>.
using Init = int();
using Deinit = void();
using GetPluginInfo = void(PluginInfo* info);
using GetParamInfo = void(ParamInfo* info, int paramIndex);
using Construct = Instance(unsigned int width, unsigned int height);
using Destruct = void(Instance instance);
using SetParamValue = void(Instance instance, Param param, int paramIndex);
using GetParamValue = void(Instance instance, Param param, int paramIndex);
using Update = void(Instance instance, double time, const uint32_t* inframe, uint32_t* outframe);
using Update2 = void(Instance instance, double time, const uint32_t* inframe1, const uint32_t* inframe2,
                     const uint32_t* inframe3, uint32_t* outframe);

}  // namespace frei0r
