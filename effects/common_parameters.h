// Parameters and descriptions that several transitions share.
#pragma once

#include "effects/transition.h"

// The default of 0 shows input 1 at the start, by the parameter's own description.
inline constexpr ParameterSpec kCrossFade{"Cross Fade", 0.0f, "position",
                                          "Transition position: 0 shows input 1, 1 shows input 2"};
// The default of 1 lies above 0.5, so ping-pong is on unless the user lowers it.
inline constexpr ParameterSpec kPingPong{
    "Ping Pong", 1.0f, "pingPong",
    "From 0.5 on, pulling the fader back plays the transition backwards; "
    "below, it plays forwards again from the picture now shown"};
inline constexpr ParameterSpec kReverse{
    "Reverse", 0.0f, "reverse", "Above 0.5 the transition runs from the other side with the inputs' roles exchanged"};

// The two texts differ only in their direction words: horizontal and left-right here, vertical and
// up-down below.
inline constexpr const char* kLinesHDescription =
    "2 input cross-fade transition; controllable amount of horizontal lines split and looped to "
    "left-right-left-right revealing other input";
inline constexpr const char* kLinesVDescription =
    "2 input cross-fade transition; controllable amount of vertical lines split and looped to "
    "up-down-up-down revealing other input";
