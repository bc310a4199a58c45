// Worker threads: a library's row loops share one pool, whatever the number
// of instances and of host threads driving them. CTest runs this with
// QIVXF_THREADS=2: one worker for the whole library, where a team per
// caller would start one for each host thread.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>
#include <vector>

#include "tests/host.h"

namespace {

constexpr int kWorkerCap = 1;

int threadsOfThisProcess() {
    const std::filesystem::directory_iterator tasks("/proc/self/task");
    return static_cast<int>(std::distance(begin(tasks), end(tasks)));
}

// A joined thread can stay listed for a moment while the kernel tears it
// down: the count once it stops falling.
int settledThreadCount() {
    int count = threadsOfThisProcess();
    for (;;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        const int later = threadsOfThisProcess();
        if (later >= count) return later;
        count = later;
    }
}

// Frames tall enough that every row loop is split among threads.
void drawFrames(const PluginLibrary& library, uint32_t seed) {
    PluginInstance instance(library, 64, 96, 4);
    const Picture from = randomPicture(64, 96, 4, seed);
    const Picture to = randomPicture(64, 96, 4, seed + 1);
    for (int frame = 1; frame < 255; ++frame) {
        instance.set(0, float(frame) / 255.0f);
        const Picture picture = instance.render(from, to);
        ASSERT_EQ(picture.width, 64);
    }
}

TEST(WorkerThreads, TwoInstancesOnTwoHostThreadsShareTheCappedPool) {
    ASSERT_STREQ(std::getenv("QIVXF_THREADS"), "2") << "run through CTest";
    for (const char* name : {"QivXFBackTime1", "QivXFRefraction1"}) {
        SCOPED_TRACE(name);
        PluginLibrary library(name);
        const int before = settledThreadCount();
        std::atomic<bool> drawing{true};
        int peak = before;
        std::thread sampler([&] {
            while (drawing) peak = std::max(peak, threadsOfThisProcess());
        });
        std::thread first(drawFrames, std::cref(library), 1u);
        std::thread second(drawFrames, std::cref(library), 7u);
        first.join();
        second.join();
        drawing = false;
        sampler.join();
        // The sampler and the two host threads, and at most the cap of workers.
        EXPECT_LE(peak - before, 3 + kWorkerCap);
        // The workers stay for the next frame; the pool started exactly the cap.
        EXPECT_EQ(settledThreadCount() - before, kWorkerCap);
    }
}

}  // namespace
