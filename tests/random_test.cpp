// The library's pseudo-random generator: the classic runtime sequence, its
// state at load, seeding, and draws from several threads at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#include "framework/random.h"
#include "tests/random_reference.h"

namespace {

// Drawn while the program starts, before any test has touched the state.
const int kFirstDrawsAtLoad[3] = {drawRandom(), drawRandom(), drawRandom()};

TEST(Random, TheStateIsOneWhenTheLibraryLoads) {
    EXPECT_EQ(kFirstDrawsAtLoad[0], 41);
    EXPECT_EQ(kFirstDrawsAtLoad[1], 18467);
    EXPECT_EQ(kFirstDrawsAtLoad[2], 6334);
}

TEST(Random, SeedingOneGivesTheClassicRuntimeSequence) {
    drawRandom();
    seedRandom(1);
    for (const int expected : {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358, 26962, 24464}) {
        EXPECT_EQ(drawRandom(), expected);
    }
}

TEST(Random, SeedingRestartsTheSequenceFromTheSeed) {
    for (const uint32_t seed : {0u, 1000000u, 65536u, 0xFFFFFFFFu}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        seedRandom(seed);
        ReferenceGenerator reference(seed);
        std::vector<int> first;
        for (int i = 0; i < 1000; ++i) {
            first.push_back(drawRandom());
            ASSERT_EQ(first.back(), reference.draw()) << "draw " << i;
            ASSERT_LE(first.back(), kRandomMax);
        }
        seedRandom(seed);
        for (int i = 0; i < 1000; ++i) ASSERT_EQ(drawRandom(), first[size_t(i)]) << "draw " << i;
    }
}

// Every draw advances the state exactly once, whichever thread makes it: the
// values drawn by all threads together are the first values of the sequence.
TEST(Random, ConcurrentDrawsShareOneSequence) {
    constexpr int kThreads = 4;
    constexpr int kDrawsEach = 200000;
    seedRandom(7);
    std::vector<std::vector<int>> drawn(kThreads);
    std::atomic<int> waiting{kThreads};
    std::vector<std::thread> threads;
    for (auto& values : drawn) {
        values.reserve(kDrawsEach);
        threads.emplace_back([&values, &waiting] {
            // All threads start drawing together, so their draws overlap.
            waiting.fetch_sub(1);
            while (waiting.load() > 0) {
            }
            for (int i = 0; i < kDrawsEach; ++i) values.push_back(drawRandom());
        });
    }
    for (auto& thread : threads) thread.join();

    std::vector<int> all;
    for (const auto& values : drawn) all.insert(all.end(), values.begin(), values.end());
    ReferenceGenerator reference(7);
    std::vector<int> expected;
    for (size_t i = 0; i < all.size(); ++i) expected.push_back(reference.draw());
    std::sort(all.begin(), all.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(all, expected);
    EXPECT_EQ(drawRandom(), reference.draw());
}

}  // namespace
