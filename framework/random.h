// The library's own pseudo-random generator, the classic runtime one: results
// 0 to 32767, the same sequence on every platform. Each plug-in library has
// its own state, 1 when the library loads; seeding restarts the sequence.
#pragma once

#include <atomic>
#include <cstdint>

inline constexpr int kRandomMax = 32767;

// One generator's state, 1 when it is made.
class RandomGenerator {
public:
    void seed(uint32_t seed) { fState.store(seed, std::memory_order_relaxed); }

    // Hosts may run instances on several threads at once; each draw advances
    // the state in one atomic step, so concurrent draws never repeat or lose a
    // value.
    int draw() {
        uint32_t current = fState.load(std::memory_order_relaxed);
        uint32_t advanced = next(current);
        while (!fState.compare_exchange_weak(current, advanced, std::memory_order_relaxed)) {
            advanced = next(current);
        }
        return static_cast<int>((advanced >> 16) & 0x7FFF);
    }

private:
    static constexpr uint32_t next(uint32_t current) { return current * 214013u + 2531011u; }

    std::atomic<uint32_t> fState{1};
};

namespace random_detail {
inline RandomGenerator libraryGenerator;
// The generator seedRandom and drawRandom use. A plug-in library never changes
// it. The WebAssembly module holds every transition in one library and runs
// on one thread: it points this at the generator of the transition it is
// about to run, so that each transition draws from a generator of its own, as
// each plug-in library does.
inline RandomGenerator* activeGenerator = &libraryGenerator;
}  // namespace random_detail

inline void useRandomGenerator(RandomGenerator& generator) { random_detail::activeGenerator = &generator; }

inline void seedRandom(uint32_t seed) { random_detail::activeGenerator->seed(seed); }

inline int drawRandom() { return random_detail::activeGenerator->draw(); }
