// The project's declaration of the frei0r interface against the system's
// <frei0r.h>: the same constants, the same record layouts and the same entry
// point types, so that a library built from ours is what frei0r hosts load.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <type_traits>

extern "C" {
#include <frei0r.h>
}

#include "adapters/frei0r/frei0r_abi.h"

namespace {

// Carries the macro name with both values so that a failing comparison reports which constant
// differs.
struct Constant {
    const char* name;
    int theirs;
    int ours;
};

// Fourteen constants are checked: the version, the plug-in types, the colour models and the
// parameter types.
TEST(Frei0rAbi, ConstantsHaveTheSystemHeadersValues) {
    const Constant constants[] = {
        {"FREI0R_MAJOR_VERSION", FREI0R_MAJOR_VERSION, frei0r::kMajorVersion},
        {"FREI0R_MINOR_VERSION", FREI0R_MINOR_VERSION, frei0r::kMinorVersion},
        {"F0R_PLUGIN_TYPE_FILTER", F0R_PLUGIN_TYPE_FILTER, frei0r::kPluginTypeFilter},
        {"F0R_PLUGIN_TYPE_SOURCE", F0R_PLUGIN_TYPE_SOURCE, frei0r::kPluginTypeSource},
        {"F0R_PLUGIN_TYPE_MIXER2", F0R_PLUGIN_TYPE_MIXER2, frei0r::kPluginTypeMixer2},
        {"F0R_PLUGIN_TYPE_MIXER3", F0R_PLUGIN_TYPE_MIXER3, frei0r::kPluginTypeMixer3},
        {"F0R_COLOR_MODEL_BGRA8888", F0R_COLOR_MODEL_BGRA8888, frei0r::kColorModelBgra8888},
        {"F0R_COLOR_MODEL_RGBA8888", F0R_COLOR_MODEL_RGBA8888, frei0r::kColorModelRgba8888},
        {"F0R_COLOR_MODEL_PACKED32", F0R_COLOR_MODEL_PACKED32, frei0r::kColorModelPacked32},
        {"F0R_PARAM_BOOL", F0R_PARAM_BOOL, frei0r::kParamBool},
        {"F0R_PARAM_DOUBLE", F0R_PARAM_DOUBLE, frei0r::kParamDouble},
        {"F0R_PARAM_COLOR", F0R_PARAM_COLOR, frei0r::kParamColor},
        {"F0R_PARAM_POSITION", F0R_PARAM_POSITION, frei0r::kParamPosition},
        {"F0R_PARAM_STRING", F0R_PARAM_STRING, frei0r::kParamString},
    };
    // EXPECT rather than ASSERT, so one run lists every differing constant instead of stopping at
    // the first.
    for (const Constant& constant : constants) {
        EXPECT_EQ(constant.ours, constant.theirs) << constant.name;
    }
}

// One field or one whole record: where it lies and what it holds.
struct Layout {
    // For a field this is the stringised "record::field", and for a whole record only the record's
    // name.
    std::string name;
    // A record row stores 0 for both offsets, so only its size and alignment can fail.
    size_t theirsOffset, oursOffset;
    size_t theirsSize, oursSize;
    // For a field, whether the declared types are identical. For a record row, it holds alignment
    // equality instead, which is why the failure message says "(or alignment)".
    bool sameType;
};

// sizeof(theirs::field) names a non-static member in an unevaluated operand, so no object is
// needed. For example, QIVXF_FIELD(f0r_param_color_t, frei0r::ParamColor, g) yields the name
// "f0r_param_color_t::g" with both offsets of g.
#define QIVXF_FIELD(theirs, ours, field)                                                          \
    Layout {                                                                                      \
        #theirs "::" #field, offsetof(theirs, field), offsetof(ours, field),                      \
            sizeof(theirs::field), sizeof(ours::field),                                           \
            std::is_same_v<decltype(theirs::field), decltype(ours::field)>                        \
    }
// Same sizes and same field offsets can still hide a different alignment, so alignof is compared
// too. That alignment decides the padding when a record sits in an array or inside another record.
#define QIVXF_RECORD(theirs, ours)                                                                \
    Layout {                                                                                      \
        #theirs, 0, 0, sizeof(theirs), sizeof(ours), alignof(theirs) == alignof(ours)             \
    }

// Four records are checked, each as one whole-record row followed by a row for every field.
TEST(Frei0rAbi, RecordsHaveTheSystemHeadersLayout) {
    const Layout layouts[] = {
        QIVXF_RECORD(f0r_plugin_info_t, frei0r::PluginInfo),
        QIVXF_FIELD(f0r_plugin_info_t, frei0r::PluginInfo, name),
        QIVXF_FIELD(f0r_plugin_info_t, frei0r::PluginInfo, author),
        QIVXF_FIELD(f0r_plugin_info_t, frei0r::PluginInfo, plugin_type),
        QIVXF_FIELD(f0r_plugin_info_t, frei0r::PluginInfo, color_model),
        QIVXF_FIELD(f0r_plugin_info_t, frei0r::PluginInfo, frei0r_version),
        QIVXF_FIELD(f0r_plugin_info_t, frei0r::PluginInfo, major_version),
        QIVXF_FIELD(f0r_plugin_info_t, frei0r::PluginInfo, minor_version),
        QIVXF_FIELD(f0r_plugin_info_t, frei0r::PluginInfo, num_params),
        QIVXF_FIELD(f0r_plugin_info_t, frei0r::PluginInfo, explanation),
        QIVXF_RECORD(f0r_param_info_t, frei0r::ParamInfo),
        QIVXF_FIELD(f0r_param_info_t, frei0r::ParamInfo, name),
        QIVXF_FIELD(f0r_param_info_t, frei0r::ParamInfo, type),
        QIVXF_FIELD(f0r_param_info_t, frei0r::ParamInfo, explanation),
        QIVXF_RECORD(f0r_param_color_t, frei0r::ParamColor),
        QIVXF_FIELD(f0r_param_color_t, frei0r::ParamColor, r),
        QIVXF_FIELD(f0r_param_color_t, frei0r::ParamColor, g),
        QIVXF_FIELD(f0r_param_color_t, frei0r::ParamColor, b),
        QIVXF_RECORD(f0r_param_position_t, frei0r::ParamPosition),
        QIVXF_FIELD(f0r_param_position_t, frei0r::ParamPosition, x),
        QIVXF_FIELD(f0r_param_position_t, frei0r::ParamPosition, y),
    };
    for (const Layout& layout : layouts) {
        EXPECT_EQ(layout.oursOffset, layout.theirsOffset) << layout.name;
        EXPECT_EQ(layout.oursSize, layout.theirsSize) << layout.name;
        EXPECT_TRUE(layout.sameType) << layout.name << ": another type (or alignment)";
    }
}

// A type of the system header with its records named as ours, so that two
// function types can be compared as a whole.
template <class T>
struct AsOurs {
    using type = T;
};
// Only the two info record pointers are renamed. Every other argument type, such as an instance
// handle or const pixel pointers, must already be the same type on both sides.
template <>
struct AsOurs<f0r_plugin_info_t*> {
    using type = frei0r::PluginInfo*;
};
template <>
struct AsOurs<f0r_param_info_t*> {
    using type = frei0r::ParamInfo*;
};
// Rewrites the result and each argument in turn. For example, void(f0r_param_info_t*, int) becomes
// void(frei0r::ParamInfo*, int), and int() stays int().
template <class Result, class... Arguments>
struct AsOurs<Result(Arguments...)> {
    using type = typename AsOurs<Result>::type(typename AsOurs<Arguments>::type...);
};

// Compares the rewritten system type with ours as whole function types, so arity, argument order,
// constness and result type must all agree.
template <class Theirs, class Ours>
constexpr bool sameAsOurs = std::is_same_v<typename AsOurs<Theirs>::type, Ours>;

// The comparison is made at compile time but stored as a bool, so a mismatch fails at run time
// under the entry point's name instead of stopping the build.
struct EntryPoint {
    const char* name;
    bool sameType;
};

TEST(Frei0rAbi, EntryPointsHaveTheSystemHeadersTypes) {
    const EntryPoint entryPoints[] = {
        {"f0r_init", sameAsOurs<decltype(f0r_init), frei0r::Init>},
        {"f0r_deinit", sameAsOurs<decltype(f0r_deinit), frei0r::Deinit>},
        {"f0r_get_plugin_info", sameAsOurs<decltype(f0r_get_plugin_info), frei0r::GetPluginInfo>},
        {"f0r_get_param_info", sameAsOurs<decltype(f0r_get_param_info), frei0r::GetParamInfo>},
        {"f0r_construct", sameAsOurs<decltype(f0r_construct), frei0r::Construct>},
        {"f0r_destruct", sameAsOurs<decltype(f0r_destruct), frei0r::Destruct>},
        {"f0r_set_param_value", sameAsOurs<decltype(f0r_set_param_value), frei0r::SetParamValue>},
        {"f0r_get_param_value", sameAsOurs<decltype(f0r_get_param_value), frei0r::GetParamValue>},
        {"f0r_update", sameAsOurs<decltype(f0r_update), frei0r::Update>},
        {"f0r_update2", sameAsOurs<decltype(f0r_update2), frei0r::Update2>},
    };
    for (const EntryPoint& entryPoint : entryPoints) {
        EXPECT_TRUE(entryPoint.sameType) << entryPoint.name;
    }
}

// The extra parentheses keep the comma between template arguments from splitting the macro's
// arguments.
TEST(Frei0rAbi, ParameterValuesHaveTheSystemHeadersTypes) {
    EXPECT_TRUE((std::is_same_v<f0r_param_bool, frei0r::ParamBool>));
    EXPECT_TRUE((std::is_same_v<f0r_param_double, frei0r::ParamDouble>));
    EXPECT_TRUE((std::is_same_v<f0r_param_string, frei0r::ParamString>));
    EXPECT_TRUE((std::is_same_v<f0r_instance_t, frei0r::Instance>));
    EXPECT_TRUE((std::is_same_v<f0r_param_t, frei0r::Param>));
}

}  // namespace
