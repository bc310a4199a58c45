// Threads: two instances of every declared plug-in, each driven from a
// thread of its own, all at once, for many frames with changing parameters
// through all three frame calls. Every frame must equal the frame a
// single-threaded run of the same calls produced. Calls on one instance stay
// on its thread, as the host contract requires. Built under ThreadSanitizer
// by the tsan preset, where any data race fails the run.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <latch>
#include <limits>
#include <memory>
#include <thread>
#include <utility>

#include "tests/host.h"

namespace {

namespace fs = std::filesystem;

// What one instance is asked to do: its format and the seed of its inputs.
struct Script {
    int width;
    int height;
    int bytesPerPixel;
    uint32_t seed;
};

// At least 16 rows each, so the row loops that use worker threads do so.
constexpr Script kScripts[] = {{37, 20, 3, 11}, {24, 33, 4, 29}};
constexpr int kFrames = 60;

// Cross Fade goes up and down (the direction logic sees both), touching both ends.
float crossFadeOf(int frame) {
    const int phase = frame % 30;
    const int step = phase <= 15 ? phase : 30 - phase;
    return float(step) / 15.0f;
}

// The other parameters change every few frames, out-of-range values included.
float parameterOf(int frame, uint32_t index, uint32_t seed) {
    constexpr float kValues[] = {0.0f, 0.3f, 0.5f, 0.6f, 1.0f, 0.49f, 2.0f,
                                 std::numeric_limits<float>::quiet_NaN(), 0.8f};
    return kValues[(uint32_t(frame / 7) + index * 5 + seed) % std::size(kValues)];
}

// A script played on a new instance, one frame at a time.
class ScriptRun {
public:
    ScriptRun(const PluginLibrary& library, const Script& script)
        : fLibrary(library),
          fScript(script),
          fInstance(library, script.width, script.height, script.bytesPerPixel),
          fParameterCount(library.call(FF_GETNUMPARAMETERS)),
          fMultiFrame(drawsMultiFrame(library)),
          fInputs{random(0), random(1), random(2)},
          fOutput(script.width, script.height, script.bytesPerPixel) {}

    // Sets the frame's parameters, makes one frame call and returns its picture.
    Picture frame(int frame) {
        fInstance.set(0, crossFadeOf(frame));
        for (uint32_t index = 1; index < fParameterCount; ++index) {
            fInstance.set(index, parameterOf(frame, index, fScript.seed));
        }
        const Picture& from = fInputs[frame % 3];
        const Picture& to = fInputs[(frame + 1) % 3];
        Picture inPlace = from;
        uint32_t answer = FF_FAIL;
        // Without a multi-frame call the front ends stand in for it.
        const int call = fMultiFrame ? frame % 4 : frame % 2 + 1;
        switch (call) {
            case 0: answer = fInstance.processMulti(from, &to, fOutput); break;
            case 1: answer = fInstance.processFrameCopy(from, fOutput); break;
            case 2: answer = fInstance.processFrame(inPlace); break;
            default: answer = fInstance.processMulti(inPlace, &to, inPlace); break;
        }
        if (answer != FF_SUCCESS) {
            throw std::runtime_error(fLibrary.name() + ": frame call failed in frame " + std::to_string(frame));
        }
        return call >= 2 ? inPlace : fOutput;
    }

private:
    Picture random(uint32_t offset) const {
        return randomPicture(fScript.width, fScript.height, fScript.bytesPerPixel, fScript.seed + offset);
    }

    const PluginLibrary& fLibrary;
    const Script& fScript;
    PluginInstance fInstance;
    uint32_t fParameterCount;
    bool fMultiFrame;
    Picture fInputs[3];
    Picture fOutput;
};

using Frames = std::vector<Picture>;

Frames runScript(const PluginLibrary& library, const Script& script) {
    ScriptRun run(library, script);
    Frames frames;
    for (int frame = 0; frame < kFrames; ++frame) frames.push_back(run.frame(frame));
    return frames;
}

// Both scripts on one library, their frames taking turns on one thread.
std::pair<Frames, Frames> runTakingTurns(const PluginLibrary& library) {
    ScriptRun first(library, kScripts[0]);
    ScriptRun second(library, kScripts[1]);
    std::pair<Frames, Frames> frames;
    for (int frame = 0; frame < kFrames; ++frame) {
        frames.first.push_back(first.frame(frame));
        frames.second.push_back(second.frame(frame));
    }
    return frames;
}

// Copies of a library file, each loaded with globals of its own, so that a
// run can start from a freshly loaded library. The files go when it does.
class FreshLoads {
public:
    FreshLoads() {
        char pattern[] = "/tmp/qivxf-threads-XXXXXX";
        if (mkdtemp(pattern) == nullptr) throw std::runtime_error("no temporary folder");
        fFolder = pattern;
    }
    ~FreshLoads() { fs::remove_all(fFolder); }

    const PluginLibrary& load(const std::string& name) {
        const fs::path copyFolder = fFolder / std::to_string(fLoaded.size());
        fs::create_directory(copyFolder);
        fs::copy_file(fs::path(QIVXF_PLUGIN_DIR) / (name + ".so"), copyFolder / (name + ".so"));
        fLoaded.push_back(std::make_unique<PluginLibrary>(name, copyFolder.string()));
        return *fLoaded.back();
    }

private:
    fs::path fFolder;
    std::vector<std::unique_ptr<PluginLibrary>> fLoaded;
};

// One thread's instance, what it must produce and what it did.
struct InstanceRun {
    const PluginLibrary* library;
    const Script* script;
    Frames expected;
    Frames produced;
    std::string error;
};

// The single-threaded references for both scripts of one plug-in, and the
// library loads its threads use. Instances of one library share that
// library's globals (its random generator, for one). When the scripts taking
// turns on one load change each other's frames, each instance gets a fresh
// load of its own; otherwise both share one load, as in a host.
void planPlugin(const std::string& name, FreshLoads& loads, std::vector<InstanceRun>& runs) {
    Frames firstAlone = runScript(loads.load(name), kScripts[0]);
    Frames secondAlone = runScript(loads.load(name), kScripts[1]);
    const bool instancesShareState = runTakingTurns(loads.load(name)) != std::pair(firstAlone, secondAlone);
    if (instancesShareState) std::printf("%s: instances share state; each gets a load of its own\n", name.c_str());
    const PluginLibrary& shared = loads.load(name);
    runs.push_back({&shared, &kScripts[0], std::move(firstAlone), {}, {}});
    runs.push_back({instancesShareState ? &loads.load(name) : &shared, &kScripts[1], std::move(secondAlone), {}, {}});
}

void runAll(std::vector<InstanceRun>& runs) {
    std::latch start(std::ptrdiff_t(runs.size()));
    std::vector<std::thread> threads;
    for (InstanceRun& run : runs) {
        threads.emplace_back([&run, &start] {
            start.arrive_and_wait();
            try {
                run.produced = runScript(*run.library, *run.script);
            } catch (const std::exception& error) {
                run.error = error.what();
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
}

TEST(Threads, EveryInstanceOnItsOwnThreadMatchesASingleThreadedRun) {
    FreshLoads loads;
    std::vector<InstanceRun> runs;
    for (const std::string& name : builtPlugins()) planPlugin(name, loads, runs);
    ASSERT_GE(runs.size(), 4u);

    runAll(runs);

    for (const InstanceRun& run : runs) {
        const std::string who = run.library->name() + " " + std::to_string(run.script->width) + "x" +
                                std::to_string(run.script->height);
        ASSERT_EQ(run.error, "") << who;
        ASSERT_EQ(run.produced.size(), run.expected.size()) << who;
        for (size_t frame = 0; frame < run.expected.size(); ++frame) {
            EXPECT_TRUE(run.produced[frame] == run.expected[frame])
                << who << " frame " << frame << ": " << firstDifference(run.produced[frame], run.expected[frame]);
        }
    }
}

}  // namespace
