// How the plug-ins' parameters appear to frei0r hosts: the explanation shown
// beside each name, and which instance slot a frei0r parameter index sets.
#pragma once

#include <string_view>

#include "framework/identity.h"

namespace frei0r_parameters {

struct Explanation {
    std::string_view name;
    const char* text;
};

inline constexpr Explanation kExplanations[] = {
    {"Cross Fade", "Transition position: 0 shows input 1, 1 shows input 2"},
    {"Ping Pong", "From 0.5 on, pulling the fader back plays the transition backwards; "
                  "below, it plays forwards again from the picture now shown"},
    {"Reverse", "Above 0.5 the transition runs from the other side with the inputs' roles exchanged"},
    {"Crop", "How little the outgoing picture shrinks while the zoom grows (1: not at all)"},
    {"Sin Mix", "Kept for compatibility; does not change the picture"},
    {"Mix Sin Mix", "Bends the blend towards a sine curve and steepens it"},
    {"Switch", "Each change across 0.5 scatters the pixels anew"},
    {"Scale", "Shrinks the cross so that it repeats across the frame"},
    {"Nr Of Pieces", "Number of bars the picture is refracted into"},
    {"Perspective", "Depth of the bars' turn"},
    {"Grab Time", "Kept for compatibility; does not change the picture"},
    {"Nr Of Lines", "Number of lines the picture is split into"},
    {"Noise Strength", "Flattens the snow towards mid-grey (1: flat)"},
    {"Reverse Red", "How much red is taken out of the snow (1: all)"},
    {"Reverse Green", "How much green is taken out of the snow (1: all)"},
    {"Reverse Blue", "How much blue is taken out of the snow (1: all)"},
    {"Noise Size", "Grain size of the snow"},
    {"Nr Of Bars", "Number of rotating bars"},
    {"Nr Of Scrollers", "Number of scrolling bands"},
    {"Nr Of Parts", "Number of stretched parts"},
    {"Scale Up 1", "How far the outer pieces travel"},
    {"Piece Dist", "How far the outgoing picture is magnified behind the pieces"},
};

}  // namespace frei0r_parameters

// The explanation of a parameter of the family by its name; null for a name
// that no plug-in has.
constexpr const char* parameterExplanation(std::string_view name) {
    for (const auto& entry : frei0r_parameters::kExplanations) {
        if (entry.name == name) return entry.text;
    }
    return nullptr;
}

constexpr bool everyParameterExplained() {
    for (const IdentityRow& row : kIdentityTable) {
        for (uint32_t i = 0; i < row.paramCount; ++i) {
            if (parameterExplanation(row.params[i].fName) == nullptr) return false;
        }
    }
    return true;
}

// The instance slot that frei0r parameter `index` sets. The kernels take
// FreeFrame's BGR(A) byte order, where "Reverse Red" acts on byte 2 and
// "Reverse Blue" on byte 0; frei0r frames here are RGBA, red in byte 0, so the
// two slots are exchanged and each name acts on its own colour.
constexpr int parameterSlot(const IdentityRow& identity, int index) {
    const std::string_view name = identity.params[index].fName;
    const std::string_view partner = name == "Reverse Red"    ? "Reverse Blue"
                                     : name == "Reverse Blue" ? "Reverse Red"
                                                              : "";
    for (uint32_t i = 0; i < identity.paramCount && !partner.empty(); ++i) {
        if (identity.params[i].fName == partner) return static_cast<int>(i);
    }
    return index;
}
