// The identity of every plug-in of the family. Each plug-in definition picks
// its row by name at compile time, so a misspelt name does not build.
#pragma once

#include <cstdint>
#include <string_view>

#include "framework/freeframe.h"
#include "framework/parameters.h"

// One row per plug-in of the family. identityOf finds a row by its name, and instantiate copies
// the defaults of the first paramCount entries of params into the instance's parameter slots.
struct IdentityRow {
    const char* name;
    // Four characters plus the terminating NUL. A literal such as "kq2n" fills it exactly, and a
    // five-character literal would not fit the initializer, so it would not build.
    char id[5];
    uint32_t minorVersion;
    const char* description;
    // How many leading entries of params are defined. Each row writes exactly this many
    // initializers, and the entries after them, up to kMaxParams, are left to aggregate
    // initialization.
    uint32_t paramCount;
    ParamDef params[kMaxParams];
    uint32_t parameterType;  // the answer to getParameterType
    bool multiFrameCall;     // whether function code 16 reaches the kernel

    // Ping Pong and Reverse sit at indices 1 and 2 of the plug-ins that have them.
    constexpr bool hasDirection() const {
        // The count test comes first, so params[1] is read only in rows with at least three
        // parameters. Only the name at index 1 is compared, not the one at index 2. Example:
        // QivXFCircle1 (3, "Ping Pong") gives true, QivXFNoise1 (6, "Noise Strength") gives false,
        // and QivXFBackTime1 (2) gives false without its names being looked at.
        return paramCount >= 3 && std::string_view(params[1].fName) == "Ping Pong";
    }
};

namespace identity_detail {
// Every row starts with this entry, so Cross Fade is always parameter 0 and defaults to 0.
constexpr ParamDef kCrossFade{0.0f, "Cross Fade"};
// Ping Pong defaults to 1.0. position.cpp treats 0.5 and above as on, so a new instance starts
// with the direction flag forced forwards.
constexpr ParamDef kPingPong{1.0f, "Ping Pong"};
// Reverse defaults to 0, and resolvePosition swaps the inputs only above 0.5.
constexpr ParamDef kReverse{0.0f, "Reverse"};
constexpr uint32_t kStandard = FF_TYPE_STANDARD;
// Rows that hold kNoType answer getParameterType with FF_FAIL itself rather than a type code.
constexpr uint32_t kNoType = FF_FAIL;
// Shared by the QivXFLinesH1 and QivXFScrollH1 rows, so both report the same description.
constexpr const char* kLinesH =
    "2 input cross-fade transition; controllable amount of horizontal lines split and looped to "
    "left-right-left-right revealing other input";
// Shared by the QivXFLinesV1 and QivXFScrollV1 rows in the same way.
constexpr const char* kLinesV =
    "2 input cross-fade transition; controllable amount of vertical lines split and looped to "
    "up-down-up-down revealing other input";
}  // namespace identity_detail

// Row order means nothing to identityOf, which matches by name and returns the first match, so a
// second row with an existing name would never be found. QivXFPieces1 is the only row whose
// multiFrameCall is false.
inline constexpr IdentityRow kIdentityTable[] = {
    {"QivXFImages1", "kq2n", 905,
     "2 input cross-fade transition; zoom in on one pixel, to reveal other input", 6,
     {identity_detail::kCrossFade, identity_detail::kPingPong, identity_detail::kReverse,
      {0.0f, "Crop"}, {0.1f, "Sin Mix"}, {0.0f, "Mix Sin Mix"}},
     identity_detail::kNoType, true},
    {"QivXFPixels1", "kq2l", 943,
     "2 input cross-fade transition; 'Pixels' (?) experimental - variation 1", 4,
     {identity_detail::kCrossFade, identity_detail::kPingPong, identity_detail::kReverse,
      {0.0f, "Switch"}},
     identity_detail::kStandard, true},
    {"QivXFCross1", "kq30", 919, "2 input cross-fade transition; 'cross' wipe - variation 1", 4,
     {identity_detail::kCrossFade, identity_detail::kPingPong, identity_detail::kReverse,
      {0.0f, "Scale"}},
     identity_detail::kStandard, true},
    {"QivXFPixels2", "kq2m", 955,
     "2 input cross-fade transition; 'Pixels' (?) experimental - variation 2", 4,
     {identity_detail::kCrossFade, identity_detail::kPingPong, identity_detail::kReverse,
      {0.0f, "Switch"}},
     identity_detail::kStandard, true},
    {"QivXFCross2", "kq31", 916, "2 input cross-fade transition; 'cross' wipe - variation 2", 4,
     {identity_detail::kCrossFade, identity_detail::kPingPong, identity_detail::kReverse,
      {0.0f, "Scale"}},
     identity_detail::kStandard, true},
    {"QivXFRefraction1", "kq2p", 937, "2 input cross-fade transition; 'Refraction' - experimental",
     5,
     {identity_detail::kCrossFade, identity_detail::kPingPong, identity_detail::kReverse,
      {0.5f, "Nr Of Pieces"}, {0.0f, "Perspective"}},
     identity_detail::kStandard, true},
    {"QivXFBackTime1", "kq2x", 956,
     "2 input cross-fade transition, using a timebuffer going back, and then forward while fading "
     "in other input, quite effectful",
     2, {identity_detail::kCrossFade, {0.25f, "Grab Time"}}, identity_detail::kStandard, true},
    {"QivXFLinesH1", "kq2u", 952, identity_detail::kLinesH, 4,
     {identity_detail::kCrossFade, identity_detail::kPingPong, identity_detail::kReverse,
      {0.23f, "Nr Of Lines"}},
     identity_detail::kStandard, true},
    {"QivXFNoise1", "kq2y", 904,
     "2 input cross-fade transition; input 1 goes to 'tv noise' to input 2", 6,
     {identity_detail::kCrossFade, {0.0f, "Noise Strength"}, {0.0f, "Reverse Red"},
      {0.0f, "Reverse Green"}, {0.0f, "Reverse Blue"}, {0.0f, "Noise Size"}},
     identity_detail::kNoType, true},
    {"QivXFLinesV1", "kq2w", 948, identity_detail::kLinesV, 4,
     {identity_detail::kCrossFade, identity_detail::kPingPong, identity_detail::kReverse,
      {0.23f, "Nr Of Lines"}},
     identity_detail::kStandard, true},
    {"QivXFBarsV1", "kq2k", 944, "2 input cross-fade transition; rotating vertical bars", 5,
     {identity_detail::kCrossFade, identity_detail::kPingPong, identity_detail::kReverse,
      {0.25f, "Nr Of Bars"}, {0.2f, "Perspective"}},
     identity_detail::kStandard, true},
    {"QivXFBarsH1", "kq2j", 940, "2 input cross-fade transition; rotating horizontal bars", 5,
     {identity_detail::kCrossFade, identity_detail::kPingPong, identity_detail::kReverse,
      {0.25f, "Nr Of Bars"}, {0.2f, "Perspective"}},
     identity_detail::kStandard, true},
    {"QivXFScrollH1", "kq2t", 946, identity_detail::kLinesH, 4,
     {identity_detail::kCrossFade, identity_detail::kPingPong, identity_detail::kReverse,
      {0.23f, "Nr Of Scrollers"}},
     identity_detail::kStandard, true},
    {"QivXFScrollV1", "kq2v", 939, identity_detail::kLinesV, 4,
     {identity_detail::kCrossFade, identity_detail::kPingPong, identity_detail::kReverse,
      {0.23f, "Nr Of Scrollers"}},
     identity_detail::kStandard, true},
    {"QivXFStretchH1", "kq2r", 938, "2 input cross-fade transition; one input is stretched ....", 4,
     {identity_detail::kCrossFade, identity_detail::kPingPong, identity_detail::kReverse,
      {0.0f, "Nr Of Parts"}},
     identity_detail::kStandard, true},
    {"QivXFCircle1", "kq32", 949, "2 input cross-fade transition; circle wipe", 3,
     {identity_detail::kCrossFade, identity_detail::kPingPong, identity_detail::kReverse},
     identity_detail::kStandard, true},
    {"QivXFPieces1", "kq2q", 919,
     "2 input cross-fade transition; input 1 split into large square pieces revealing input 2 "
     "underneath",
     5,
     {identity_detail::kCrossFade, identity_detail::kPingPong, identity_detail::kReverse,
      {0.0f, "Scale Up 1"}, {0.0f, "Piece Dist"}},
     identity_detail::kNoType, false},
    {"QivXFScale1", "kq2o", 899, "2 input cross-fade transition; scale up inputs while crossfading",
     1, {identity_detail::kCrossFade}, identity_detail::kNoType, true},
    {"QivXFBlack1", "kq2z", 895,
     "2 input cross-fade transition; fade to black, and then fade in other input", 1,
     {identity_detail::kCrossFade}, identity_detail::kStandard, true},
    {"QivXFStretchV1", "kq2s", 948,
     "2 input cross-fade transition; one input is stretched vertical ....", 4,
     {identity_detail::kCrossFade, identity_detail::kPingPong, identity_detail::kReverse,
      {0.0f, "Nr Of Parts"}},
     identity_detail::kStandard, true},
    {"QivXFLight1", "kq2c", 868,
     "2 input cross-fade transition; flash towards brighter colors and back while crossfading", 1,
     {identity_detail::kCrossFade}, identity_detail::kNoType, true},
    {"QivXFInvFlash1", "kq2d", 903,
     "2 input cross-fade transition; flash to inverse colors while crossfading", 1,
     {identity_detail::kCrossFade}, identity_detail::kNoType, true},
};

// A linear search over the table's names. When it is evaluated in a constant expression, as the
// plug-in definitions use it, the throw cannot be reached there, so an unknown name stops the
// build. When it is called at run time, it throws the string instead.
constexpr const IdentityRow& identityOf(std::string_view name) {
    for (const IdentityRow& row : kIdentityTable) {
        // The string_view comparison compares characters, not the pointer held in row.name.
        if (name == row.name) return row;
    }
    throw "no such plug-in in the identity table";
}
