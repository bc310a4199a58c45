// After the first frame, frame calls allocate nothing. The heap functions are
// replaced in this executable, so every allocation the dlopen'ed library
// makes goes through the counter too.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>

#include "tests/host.h"

// glibc's internal allocators, which let the replacements below allocate without calling
// themselves.
extern "C" void* __libc_malloc(size_t size);
extern "C" void* __libc_calloc(size_t count, size_t size);
extern "C" void* __libc_realloc(void* pointer, size_t size);
extern "C" void __libc_free(void* pointer);

namespace {
// Relaxed ordering is enough, because only the total is read.
std::atomic<long> heapCalls{0};
}

// The replacements count each call, including calls from the loaded library, and then forward to
// glibc.
extern "C" void* malloc(size_t size) {
    heapCalls.fetch_add(1, std::memory_order_relaxed);
    return __libc_malloc(size);
}
extern "C" void* calloc(size_t count, size_t size) {
    heapCalls.fetch_add(1, std::memory_order_relaxed);
    return __libc_calloc(count, size);
}
extern "C" void* realloc(void* pointer, size_t size) {
    heapCalls.fetch_add(1, std::memory_order_relaxed);
    return __libc_realloc(pointer, size);
}
// Releases are not counted; only acquisitions matter here.
extern "C" void free(void* pointer) { __libc_free(pointer); }

namespace {

class Allocation : public ::testing::TestWithParam<std::string> {};

TEST_P(Allocation, FrameCallsAllocateNothingAfterTheFirst) {
    PluginLibrary library(GetParam());
    for (int bytesPerPixel : {3, 4}) {
        PluginInstance instance(library, 64, 48, bytesPerPixel);
        const Picture from = randomPicture(64, 48, bytesPerPixel, 1);
        const Picture to = randomPicture(64, 48, bytesPerPixel, 2);
        Picture frame = from;
        Picture output(64, 48, bytesPerPixel);
        // These first calls may allocate lazily, so they run before the counter is read.
        instance.set(0, 0.3f);
        ASSERT_EQ(instance.processFrame(frame), FF_SUCCESS);
        ASSERT_EQ(instance.processFrameCopy(from, output), FF_SUCCESS);

        // The baseline is taken after the warm-up, so only the six rounds below are measured.
        const long before = heapCalls.load();
        for (float crossFade : {0.0f, 0.2f, 0.5f, 0.7f, 1.0f, 0.4f}) {
            instance.set(0, crossFade);
            ASSERT_EQ(instance.processFrame(frame), FF_SUCCESS);
            ASSERT_EQ(instance.processFrameCopy(from, output), FF_SUCCESS);
            // Its result is not checked here; only its allocations count.
            instance.processMulti(from, &to, output);
        }
        EXPECT_EQ(heapCalls.load() - before, 0) << bytesPerPixel << " bytes per pixel";
    }
}

// Each test case is named after its plug-in.
INSTANTIATE_TEST_SUITE_P(Libraries, Allocation, ::testing::ValuesIn(builtPlugins()),
                         [](const auto& info) { return info.param; });

}  // namespace
