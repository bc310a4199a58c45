// The library's own pseudo-random generator, the classic runtime one: results
// 0 to 32767, the same sequence on every platform. Each plug-in library has
// its own state, 1 when the library loads; seeding restarts the sequence.
#pragma once

#include <atomic>
#include <cstdint>

inline constexpr int kRandomMax = 32767;

namespace random_detail {
// Hosts may run instances on several threads at once; each draw advances the
// state in one atomic step, so concurrent draws never repeat or lose a value.
inline std::atomic<uint32_t> state{1};

constexpr uint32_t next(uint32_t current) { return current * 214013u + 2531011u; }
}  // namespace random_detail

inline void seedRandom(uint32_t seed) { random_detail::state.store(seed, std::memory_order_relaxed); }

inline int drawRandom() {
    uint32_t current = random_detail::state.load(std::memory_order_relaxed);
    uint32_t advanced = random_detail::next(current);
    while (!random_detail::state.compare_exchange_weak(current, advanced, std::memory_order_relaxed)) {
        advanced = random_detail::next(current);
    }
    return static_cast<int>((advanced >> 16) & 0x7FFF);
}
