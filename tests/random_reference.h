// The classic runtime generator written out from its definition in 64-bit
// arithmetic, as a reference for the plug-ins' draws.
#pragma once

#include <cstdint>

class ReferenceGenerator {
public:
    explicit ReferenceGenerator(uint64_t seed = 1) : fState(seed) {}
    int draw() {
        fState = (fState * 214013 + 2531011) % 4294967296;
        return int(fState / 65536 % 32768);
    }

private:
    uint64_t fState;
};
