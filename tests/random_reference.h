// The classic runtime generator written out from its definition in 64-bit
// arithmetic, as a reference for the plug-ins' draws.
#pragma once

#include <cstdint>

class ReferenceGenerator {
public:
    explicit ReferenceGenerator(uint64_t seed = 1) : state_(seed) {}
    int draw() {
        state_ = (state_ * 214013 + 2531011) % 4294967296;
        return int(state_ / 65536 % 32768);
    }

private:
    uint64_t state_;
};
