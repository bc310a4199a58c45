// Long runs: every declared plug-in library through well over a thousand
// instantiate / frame / deInstantiate cycles at changing sizes and bit
// depths. Afterwards the heap in use is back where it was after the first
// round, and under AddressSanitizer LeakSanitizer finds nothing unreachable.
#include <gtest/gtest.h>
#include <malloc.h>

#include <cmath>
#include <cstddef>
#include <limits>

#include "tests/host.h"

#if defined(__SANITIZE_ADDRESS__)
#define QIVXF_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QIVXF_ASAN 1
#endif
#endif

#ifdef QIVXF_ASAN
#include <sanitizer/lsan_interface.h>
// The sanitizer allocator's count; declared here since not every compiler
// ships the header that declares it.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace {

// Bytes handed out by the allocator and not yet freed, in this process.
size_t heapInUse() {
#ifdef QIVXF_ASAN
    return __sanitizer_get_current_allocated_bytes();
#else
    return mallinfo2().uordblks;
#endif
}

struct Size {
    int width;
    int height;
};

// Tiny, odd, wide, tall, and some of at least 16 rows (worker threads).
constexpr Size kSizes[] = {{1, 1}, {2, 3}, {17, 16}, {31, 33}, {64, 48}, {5, 97}, {160, 9}, {33, 17}, {7, 1}};
constexpr int kSizeCount = int(std::size(kSizes));
// One round is every size at both depths; the rounds repeat it with other
// parameter values and images.
constexpr int kRoundCycles = 2 * kSizeCount;
constexpr int kRounds = 70;

// Parameter values a host may leave behind, NaN and out-of-range ones too.
float parameterOfCycle(int cycle, uint32_t index) {
    constexpr float kValues[] = {0.0f, 0.3f, 0.5f, 0.75f, 1.0f, std::numeric_limits<float>::quiet_NaN(),
                                 -2.0f, 7.0f, 0.49f, 0.51f, 0.1f};
    return kValues[(cycle * 7 + index * 3) % std::size(kValues)];
}

bool isEitherInput(const Picture& output, const Picture& from, const Picture& to) {
    return output == from || output == to;
}

// One cycle: a fresh instance, parameters, frames through all three calls at
// both ends and in between, then the instance ends.
void runCycle(const PluginLibrary& library, bool multiFrame, int cycle) {
    const Size size = kSizes[cycle % kSizeCount];
    const int bytesPerPixel = (cycle % kRoundCycles) < kSizeCount ? 3 : 4;
    PluginInstance instance(library, size.width, size.height, bytesPerPixel);
    const uint32_t parameterCount = library.call(FF_GETNUMPARAMETERS);
    for (uint32_t index = 1; index < parameterCount; ++index) instance.set(index, parameterOfCycle(cycle, index));

    const Picture from = randomPicture(size.width, size.height, bytesPerPixel, uint32_t(cycle));
    const Picture to = randomPicture(size.width, size.height, bytesPerPixel, uint32_t(cycle) + 7777);
    Picture output(size.width, size.height, bytesPerPixel);
    for (float crossFade : {0.0f, 0.4f + 0.01f * float(cycle % 20), 1.0f}) {
        instance.set(0, crossFade);
        // Without a multi-frame call, one input through the copying front end.
        const Picture& second = multiFrame ? to : from;
        const uint32_t answer =
            multiFrame ? instance.processMulti(from, &to, output) : instance.processFrameCopy(from, output);
        ASSERT_EQ(answer, FF_SUCCESS) << "cycle " << cycle;
        if (crossFade == 0.0f || crossFade == 1.0f) {
            ASSERT_TRUE(isEitherInput(output, from, second)) << "cycle " << cycle << ": an end frame is not an input";
        }
    }
    Picture frame = from;
    ASSERT_EQ(instance.processFrame(frame), FF_SUCCESS) << "cycle " << cycle;
    ASSERT_EQ(instance.processFrameCopy(from, output), FF_SUCCESS) << "cycle " << cycle;
}

class LongRun : public ::testing::TestWithParam<std::string> {};

TEST_P(LongRun, ThousandsOfCyclesLeaveTheHeapAsItWas) {
    PluginLibrary library(GetParam());
    const bool multiFrame = drawsMultiFrame(library);
    // The first round pays for what lives as long as the library or the
    // process: static records, the thread pool of the row loops and the
    // team it keeps from its last loop. Every round ends with the same cycle,
    // so that cache is the same when the heap is compared.
    for (int cycle = 0; cycle < kRoundCycles; ++cycle) runCycle(library, multiFrame, cycle);
    ASSERT_FALSE(HasFatalFailure());

    const size_t before = heapInUse();
    const int cycles = kRounds * kRoundCycles;
    for (int cycle = kRoundCycles; cycle < kRoundCycles + cycles && !HasFatalFailure(); ++cycle) {
        runCycle(library, multiFrame, cycle);
    }
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(heapInUse(), before) << "bytes in use after " << cycles << " cycles";
#ifdef QIVXF_ASAN
    EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0) << "LeakSanitizer found unreachable blocks";
#endif
}

INSTANTIATE_TEST_SUITE_P(Libraries, LongRun, ::testing::ValuesIn(builtPlugins()),
                         [](const auto& info) { return info.param; });

}  // namespace
