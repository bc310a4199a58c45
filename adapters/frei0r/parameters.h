// Which instance slot a frei0r parameter index sets.
#pragma once

#include <string_view>

#include "effects/transition.h"

// The kernels take FreeFrame's BGR(A) byte order, where "Reverse Red" acts on
// byte 2 and "Reverse Blue" on byte 0; frei0r frames here are RGBA, red in
// byte 0, so the two slots are exchanged and each name acts on its own colour.
constexpr int parameterSlot(const TransitionDefinition& definition, int index) {
    const std::string_view name = definition.parameters[index].name;
    const std::string_view partner = name == "Reverse Red"    ? "Reverse Blue"
                                     : name == "Reverse Blue" ? "Reverse Red"
                                                              : "";
    const int partnerIndex = partner.empty() ? -1 : definition.indexOf(partner);
    return partnerIndex >= 0 ? partnerIndex : index;
}
