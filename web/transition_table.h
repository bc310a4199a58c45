// Every transition of the project in the WebAssembly module, in the order of
// effects/CMakeLists.txt (the build generates the table from that list).
#pragma once

#include <span>

#include "effects/transition.h"
#include "framework/random.h"

// What a plug-in library holds once for all its instances: the definition and
// the random generator, whose state is 1 when the module loads as a library's
// is when it loads.
struct TransitionLibrary {
    const TransitionDefinition& definition;
    RandomGenerator random;
};

std::span<TransitionLibrary> transitionLibraries();
