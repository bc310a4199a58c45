// Frame costs of every plug-in library the build declares, called through
// plugMain as a host calls it: the multi-frame call with two inputs and
// processFrameCopy with one; with the frei0r libraries built, also their
// f0r_update2 on 32-bit frames, as an editor's engine calls it. Each benchmark reports the median milliseconds
// per frame and the counter "ratio": that time over the median time of one
// memcpy of a frame of the same size, measured alongside.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <exception>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "tests/host.h"
#ifdef QIVXF_BENCH_FREI0R
#include "tests/frei0r_host.h"
#endif

namespace {

constexpr float kCrossFade = 0.37f;

struct Format {
    int width;
    int height;
    int bytesPerPixel;

    size_t frameBytes() const { return size_t(width) * size_t(height) * size_t(bytesPerPixel); }
    std::tuple<int, int, int> key() const { return {width, height, bytesPerPixel}; }
    std::string name() const {
        return std::to_string(width) + "x" + std::to_string(height) + "/" +
               std::to_string(bytesPerPixel * 8) + "bit";
    }
};

constexpr Format kFormats[] = {{1280, 720, 3},  {1280, 720, 4},  {1920, 1080, 3},
                               {1920, 1080, 4}, {3840, 2160, 3}, {3840, 2160, 4}};

bool anyFailure = false;

void fail(benchmark::State& state, const char* text) {
    anyFailure = true;
    state.SkipWithError(text);
}

// Two different inputs and an output of one format, made once and shared by
// every benchmark of that format.
struct Pictures {
    Picture from;
    Picture to;
    Picture output;
};

Pictures& picturesFor(const Format& format) {
    static std::map<std::tuple<int, int, int>, std::unique_ptr<Pictures>> made;
    std::unique_ptr<Pictures>& pictures = made[format.key()];
    if (!pictures) {
        const auto [width, height, bytesPerPixel] = format;
        pictures = std::make_unique<Pictures>(Pictures{randomPicture(width, height, bytesPerPixel, 1),
                                                       randomPicture(width, height, bytesPerPixel, 2),
                                                       Picture(width, height, bytesPerPixel)});
    }
    return *pictures;
}

using Clock = std::chrono::steady_clock;

template <class Work>
double secondsOf(Work&& work) {
    const auto start = Clock::now();
    work();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void copyOneFrame(Pictures& pictures) {
    std::memcpy(pictures.output.data(), pictures.from.data(), pictures.from.bytes.size());
    benchmark::DoNotOptimize(pictures.output.data());
    benchmark::ClobberMemory();
}

double median(std::vector<double>& values) {
    const auto middle = values.begin() + values.size() / 2;
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

// Times every call of frameCall as one frame, and after each one memcpy of a
// frame over the same pictures. Interleaved, both run under the same load;
// medians keep out the frames during which the process was pre-empted. So the
// ratio holds on a busy machine. One untimed call first takes the first
// frame's allocations and page faults out of the figures.
template <class FrameCall>
void timeFrames(benchmark::State& state, Pictures& pictures, FrameCall&& frameCall) {
    if (!frameCall()) return fail(state, "frame call failed");
    std::vector<double> frameTimes;
    std::vector<double> copyTimes;
    frameTimes.reserve(state.max_iterations);
    copyTimes.reserve(state.max_iterations);
    for (auto _ : state) {
        bool succeeded = false;
        const double seconds = secondsOf([&] { succeeded = frameCall(); });
        if (!succeeded) return fail(state, "frame call failed");
        state.SetIterationTime(seconds);
        frameTimes.push_back(seconds);
        copyTimes.push_back(secondsOf([&] { copyOneFrame(pictures); }));
    }
    const double frameTime = median(frameTimes);
    const double copyTime = median(copyTimes);
    state.counters["ratio"] = frameTime / copyTime;
    state.counters["frame_ms"] = frameTime * 1e3;
    state.counters["memcpy_ms"] = copyTime * 1e3;
}

void benchMemcpy(benchmark::State& state, Format format) {
    Pictures& pictures = picturesFor(format);
    timeFrames(state, pictures, [&] {
        copyOneFrame(pictures);
        return true;
    });
}

enum class Call { multiFrame, frameCopy };

// A fresh instance at Cross Fade 0.37 with the other parameters at their
// defaults, fed the same pictures every frame.
void benchPlugin(benchmark::State& state, const PluginLibrary* library, Call call, Format format) {
    Pictures& pictures = picturesFor(format);
    try {
        PluginInstance instance(*library, format.width, format.height, format.bytesPerPixel);
        instance.set(0, kCrossFade);
        timeFrames(state, pictures, [&] {
            const uint32_t result = call == Call::multiFrame
                                        ? instance.processMulti(pictures.from, &pictures.to, pictures.output)
                                        : instance.processFrameCopy(pictures.from, pictures.output);
            return result == FF_SUCCESS;
        });
    } catch (const std::exception& error) {
        fail(state, error.what());
    }
}

#ifdef QIVXF_BENCH_FREI0R
void benchFrei0r(benchmark::State& state, const std::string& name, Format format) {
    Pictures& pictures = picturesFor(format);
    try {
        static std::map<std::string, std::unique_ptr<Frei0rLibrary>> loaded;
        std::unique_ptr<Frei0rLibrary>& library = loaded[name];
        if (!library) library = std::make_unique<Frei0rLibrary>(name);
        Frei0rInstance instance(*library, format.width, format.height);
        instance.set(0, kCrossFade);
        timeFrames(state, pictures, [&] {
            instance.update2(pictures.from, pictures.to, pictures.output);
            return true;
        });
    } catch (const std::exception& error) {
        fail(state, error.what());
    }
}
#endif

// Plug-ins without a multi-frame call (QivXFPieces1) answer it with a failure
// and a message line, which is kept off the benchmark's output.
bool hasMultiFrameCall(const PluginLibrary& library) {
    constexpr int kSide = 8;
    PluginInstance instance(library, kSide, kSide, 4);
    instance.set(0, kCrossFade);
    const Picture from = randomPicture(kSide, kSide, 4, 1);
    const Picture to = randomPicture(kSide, kSide, 4, 2);
    Picture output(kSide, kSide, 4);
    StderrCapture message;
    return instance.processMulti(from, &to, output) == FF_SUCCESS;
}

template <class... Args>
void add(const std::string& name, Args&&... args) {
    benchmark::RegisterBenchmark(name.c_str(), std::forward<Args>(args)...)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
}

// Grouped by format: the memcpy on its own, then every plug-in's calls.
void registerBenchmarks(const std::vector<std::unique_ptr<PluginLibrary>>& libraries) {
    std::vector<bool> multiFrame;
    for (const auto& library : libraries) {
        multiFrame.push_back(hasMultiFrameCall(*library));
        if (!multiFrame.back()) {
            std::fprintf(stderr, "%s has no multi-frame call: processFrameCopy only\n",
                         library->name().c_str());
        }
    }
    for (const Format& format : kFormats) {
        add("memcpy/" + format.name(), benchMemcpy, format);
        for (size_t index = 0; index < libraries.size(); ++index) {
            const PluginLibrary* library = libraries[index].get();
            if (multiFrame[index]) {
                add(library->name() + "/multi/" + format.name(), benchPlugin, library, Call::multiFrame,
                    format);
            }
            add(library->name() + "/copy/" + format.name(), benchPlugin, library, Call::frameCopy, format);
#ifdef QIVXF_BENCH_FREI0R
            if (format.bytesPerPixel == 4) {
                add(library->name() + "/frei0r/" + format.name(), benchFrei0r, library->name(), format);
            }
#endif
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    std::vector<std::unique_ptr<PluginLibrary>> libraries;
    try {
        for (const std::string& name : builtPlugins()) libraries.push_back(std::make_unique<PluginLibrary>(name));
        registerBenchmarks(libraries);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return anyFailure ? 1 : 0;
}
