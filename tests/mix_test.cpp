// qivxf mix run as a user runs it, on short clips made with ffmpeg; the
// output read back with ffmpeg and compared with the clips' own frames and
// with the plug-in libraries' pictures, drawn here through the host core.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <csignal>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/host.h"
#include "tests/media_clips.h"
#include "tests/tool_run.h"

namespace {

constexpr int kWidth = 64;
constexpr int kHeight = 48;
constexpr int kRate = 10;            // frames a second of the clips and so of the mix
constexpr int kClipFrames = 20;      // two seconds
constexpr int kTransitionFrames = 10;  // --duration 1
constexpr int kSampleRate = 48000;
constexpr int kSideBar = 8;  // a 48x48 picture fitted into 64x48

// The clips every test uses, made once per test program.
class Clips {
public:
    static const Clips& get() {
        static const Clips clips;
        return clips;
    }
    std::string file(const std::string& name) const { return fFolder.file(name); }

private:
    Clips() {
        const std::string a = "testsrc2=size=64x48:rate=10:duration=2";
        const std::string b = "testsrc=size=64x48:rate=10:duration=2";
        const std::string lossless = " -pix_fmt bgr0 -c:v ffv1";
        const std::string sound = " -c:a flac -shortest";
        runFfmpeg("-f lavfi -i " + a + " -f lavfi -i sine=frequency=440:sample_rate=48000" + lossless + sound + " " + file("a.mkv"));
        runFfmpeg("-f lavfi -i " + b + " -f lavfi -i sine=frequency=1000:sample_rate=48000" + lossless + sound + " " + file("b.mkv"));
        runFfmpeg("-f lavfi -i " + a + lossless + " " + file("a-silent.mkv"));
        runFfmpeg("-f lavfi -i " + b + lossless + " " + file("b-silent.mkv"));
        // Another size and frame rate: fitted between bars, every second frame taken.
        runFfmpeg("-f lavfi -i rgbtestsrc=size=48x48:rate=20:duration=2" + lossless + " " + file("square.mkv"));
        runFfmpeg("-f lavfi -i smptebars=size=48x48 -frames:v 1 " + file("still.png"));
    }

    TempFolder fFolder;
};

// Colour bytes only: the fourth byte of a 4-byte pixel is not stored.
Picture colours(Picture picture) {
    for (size_t i = 3; i < picture.bytes.size(); i += 4) picture.bytes[i] = 0;
    return picture;
}

// `picture` in the middle of a black 64x48 frame.
Picture fittedBetweenBars(const Picture& picture) {
    Picture frame(kWidth, kHeight, 4);
    for (int y = 0; y < picture.height; ++y) {
        std::copy(picture.pixel(0, y), picture.pixel(0, y) + picture.width * 4, frame.pixel(kSideBar, y));
    }
    return frame;
}

struct MixRun {
    ToolRun run;
    std::vector<Picture> frames;
};

MixRun mixLossless(const std::string& first, const std::string& second, const std::string& plugin,
                   std::vector<std::string> extra, const TempFolder& folder) {
    std::vector<std::string> arguments{"mix", Clips::get().file(first), Clips::get().file(second),
                                       "--transition", plugin, "--duration", "1", "--codec", "ffv1",
                                       "-o", folder.file("out.mkv")};
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    MixRun mix{runTool(arguments), {}};
    if (mix.run.status == 0) mix.frames = decodedFrames(folder.file("out.mkv"), kWidth, kHeight);
    return mix;
}

// What the plug-in library draws for these inputs, one instance driven
// frame after frame through the call the tool uses, Cross Fade 0 to 1.
std::vector<Picture> pluginPictures(const std::string& name, const std::vector<std::pair<uint32_t, float>>& parameters,
                                    const std::vector<Picture>& from, const std::vector<Picture>& to) {
    const PluginLibrary library(name);
    const bool multiFrame = drawsMultiFrame(library);
    const PluginInstance instance(library, kWidth, kHeight, 4);
    for (const auto& [index, value] : parameters) instance.set(index, value);
    std::vector<Picture> pictures;
    for (size_t step = 0; step < from.size(); ++step) {
        instance.set(0, float(double(step) / double(from.size() - 1)));
        Picture output(kWidth, kHeight, 4);
        const uint32_t result = multiFrame ? instance.processMulti(from[step], &to[step], output)
                                           : instance.processFrameCopy(from[step], output);
        EXPECT_EQ(result, FF_SUCCESS);
        pictures.push_back(colours(output));
    }
    return pictures;
}

void expectSameColours(const std::vector<Picture>& actual, size_t actualStart, const std::vector<Picture>& expected,
                       size_t expectedStart, size_t count, const char* what) {
    for (size_t i = 0; i < count; ++i) {
        const Picture& got = actual.at(actualStart + i);
        const Picture want = colours(expected.at(expectedStart + i));
        EXPECT_EQ(colours(got), want) << what << ", output frame " << actualStart + i << ": "
                                      << firstDifference(colours(got), want);
    }
}

std::vector<Picture> slice(const std::vector<Picture>& frames, size_t start, size_t count) {
    return {frames.begin() + long(start), frames.begin() + long(start + count)};
}

struct TransitionCase {
    const char* what;
    std::string plugin;
    std::vector<std::string> sets;                       // --set arguments
    std::vector<std::pair<uint32_t, float>> parameters;  // the same, by index
    std::string note;                                    // standard error of the tool
};

void PrintTo(const TransitionCase& c, std::ostream* os) { *os << c.what; }

class MixTransitions : public ::testing::TestWithParam<TransitionCase> {};

// A plays, the last second of A and the first of B go through the plug-in,
// B plays to its end: 2 + 2 - 1 seconds, every byte accounted for.
TEST_P(MixTransitions, LosslessOutputIsTheClipsAndThePluginsPictures) {
    const TransitionCase& c = GetParam();
    const TempFolder folder;
    std::vector<std::string> extra;
    for (const std::string& set : c.sets) extra.insert(extra.end(), {"--set", set});
    const MixRun mix = mixLossless("a.mkv", "b.mkv", c.plugin, extra, folder);
    ASSERT_EQ(mix.run.status, 0) << mix.run.err;
    EXPECT_EQ(mix.run.err, c.note);
    EXPECT_FALSE(std::filesystem::exists(folder.file("out.mkv.part")));

    const int start = kClipFrames - kTransitionFrames;
    ASSERT_EQ(mix.frames.size(), size_t(start + kClipFrames));
    EXPECT_NEAR(containerSeconds(folder.file("out.mkv")), 3.0, 0.001);
    const std::vector<Picture> a = decodedFrames(Clips::get().file("a.mkv"), kWidth, kHeight);
    const std::vector<Picture> b = decodedFrames(Clips::get().file("b.mkv"), kWidth, kHeight);
    ASSERT_EQ(a.size(), size_t(kClipFrames));
    ASSERT_EQ(b.size(), size_t(kClipFrames));

    expectSameColours(mix.frames, 0, a, 0, start, "before the transition");
    const std::vector<Picture> drawn =
        pluginPictures(c.plugin, c.parameters, slice(a, start, kTransitionFrames), slice(b, 0, kTransitionFrames));
    expectSameColours(mix.frames, start, drawn, 0, kTransitionFrames, "transition");
    expectSameColours(mix.frames, kClipFrames, b, kTransitionFrames, kClipFrames - kTransitionFrames,
                      "after the transition");
    // The plug-in drew something of its own: a transition frame that is neither clip's.
    bool drawnBetween = false;
    for (int step = 0; step < kTransitionFrames; ++step) {
        const Picture frame = colours(mix.frames[size_t(start + step)]);
        drawnBetween = drawnBetween || (frame != colours(a[size_t(start + step)]) && frame != colours(b[size_t(step)]));
    }
    EXPECT_TRUE(drawnBetween);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MixTransitions,
    ::testing::Values(
        TransitionCase{"TwoInputCall", "QivXFCircle1", {}, {}, ""},
        TransitionCase{"ParameterSet", "QivXFCircle1", {"Reverse=1"}, {{2, 1.0f}}, ""},
        TransitionCase{"ParameterSetAndPingPongOff", "QivXFBarsV1", {"Nr Of Bars=0.6", "Ping Pong=0"},
                       {{3, 0.6f}, {1, 0.0f}}, ""},
        TransitionCase{"OneInputLibrary", "QivXFPieces1", {}, {},
                       "qivxf: QivXFPieces1 refuses the multi-frame call; drawn with one input\n"}),
    [](const auto& info) { return std::string(info.param.what); });

// --offset starts the transition inside A; the rest of A is not shown.
TEST(Mix, OffsetStartsTheTransitionEarlier) {
    const TempFolder folder;
    const MixRun mix = mixLossless("a.mkv", "b.mkv", "QivXFBlack1", {"--offset", "0.5"}, folder);
    ASSERT_EQ(mix.run.status, 0) << mix.run.err;
    const int start = 5;
    ASSERT_EQ(mix.frames.size(), size_t(start + kClipFrames));
    EXPECT_NEAR(containerSeconds(folder.file("out.mkv")), 2.5, 0.001);
    const std::vector<Picture> a = decodedFrames(Clips::get().file("a.mkv"), kWidth, kHeight);
    const std::vector<Picture> b = decodedFrames(Clips::get().file("b.mkv"), kWidth, kHeight);
    expectSameColours(mix.frames, 0, a, 0, start, "before the transition");
    expectSameColours(mix.frames, start, pluginPictures("QivXFBlack1", {}, slice(a, start, kTransitionFrames),
                                                        slice(b, 0, kTransitionFrames)),
                      0, kTransitionFrames, "transition");
    expectSameColours(mix.frames, start + kTransitionFrames, b, kTransitionFrames, kClipFrames - kTransitionFrames,
                      "after the transition");
}

// B of another size and frame rate: fitted between black bars with its
// aspect kept, and at 20 frames a second every second frame is shown.
TEST(Mix, OtherSizeAndRateFittedAndConverted) {
    const TempFolder folder;
    const MixRun mix = mixLossless("a.mkv", "square.mkv", "QivXFBlack1", {}, folder);
    ASSERT_EQ(mix.run.status, 0) << mix.run.err;
    ASSERT_EQ(mix.frames.size(), size_t(kClipFrames - kTransitionFrames + kClipFrames));
    const std::vector<Picture> square = decodedFrames(Clips::get().file("square.mkv"), 48, 48);
    ASSERT_EQ(square.size(), 40u);
    for (int frame = kClipFrames; frame < int(mix.frames.size()); ++frame) {
        const int squareFrame = 2 * (frame - (kClipFrames - kTransitionFrames));
        expectSameColours(mix.frames, size_t(frame), {fittedBetweenBars(square[size_t(squareFrame)])}, 0, 1,
                          "after the transition");
    }
}

// A still is shown for as long as it is needed: as B, for the transition.
TEST(Mix, StillShownThroughTheTransition) {
    const TempFolder folder;
    const MixRun mix = mixLossless("a.mkv", "still.png", "QivXFCircle1", {}, folder);
    ASSERT_EQ(mix.run.status, 0) << mix.run.err;
    ASSERT_EQ(mix.frames.size(), size_t(kClipFrames));
    const std::vector<Picture> a = decodedFrames(Clips::get().file("a.mkv"), kWidth, kHeight);
    const Picture still = fittedBetweenBars(decodedFrames(Clips::get().file("still.png"), 48, 48).at(0));
    const int start = kClipFrames - kTransitionFrames;
    expectSameColours(mix.frames, 0, a, 0, start, "before the transition");
    expectSameColours(mix.frames, start,
                      pluginPictures("QivXFCircle1", {}, slice(a, start, kTransitionFrames),
                                     std::vector<Picture>(kTransitionFrames, still)),
                      0, kTransitionFrames, "transition");
}

struct SoundCase {
    const char* what;
    std::string first;
    std::string second;
    double before;  // levels relative to one clip's sine
    double middle;
    double after;
};

void PrintTo(const SoundCase& c, std::ostream* os) { *os << c.what; }

class MixSound : public ::testing::TestWithParam<SoundCase> {};

// Linear gains: in the middle each clip at half its amplitude, so two
// sines of different pitch add up to 0.707 of one, one alone to 0.5.
TEST_P(MixSound, CrossFadedOverTheTransition) {
    const SoundCase& c = GetParam();
    const TempFolder folder;
    const MixRun mix = mixLossless(c.first, c.second, "QivXFBlack1", {}, folder);
    ASSERT_EQ(mix.run.status, 0) << mix.run.err;
    ASSERT_EQ(soundStreamCount(folder.file("out.mkv")), 1);
    const std::vector<float> sine = decodedSound(Clips::get().file("a.mkv"), kSampleRate);
    const double unit = rmsLevel(sine, kSampleRate / 5, kSampleRate * 4 / 5);
    ASSERT_GT(unit, 0.05);
    const std::vector<float> sound = decodedSound(folder.file("out.mkv"), kSampleRate);
    EXPECT_NEAR(double(sound.size()), 3.0 * kSampleRate, 4608.0);
    const size_t second = kSampleRate;
    EXPECT_NEAR(rmsLevel(sound, second / 5, second * 4 / 5) / unit, c.before, 0.01);
    EXPECT_NEAR(rmsLevel(sound, second * 3 / 2 - 480, second * 3 / 2 + 480) / unit, c.middle, 0.03);
    EXPECT_NEAR(rmsLevel(sound, second * 11 / 5, second * 14 / 5) / unit, c.after, 0.01);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MixSound,
    ::testing::Values(SoundCase{"BothHaveSound", "a.mkv", "b.mkv", 1.0, std::sqrt(0.5), 1.0},
                      SoundCase{"OnlyFirstHasSound", "a.mkv", "b-silent.mkv", 1.0, 0.5, 0.0},
                      SoundCase{"OnlySecondHasSound", "a-silent.mkv", "b.mkv", 0.0, 0.5, 1.0}),
    [](const auto& info) { return std::string(info.param.what); });

TEST(Mix, NoSoundNoSoundStream) {
    const TempFolder folder;
    const MixRun mix = mixLossless("a-silent.mkv", "b-silent.mkv", "QivXFBlack1", {}, folder);
    ASSERT_EQ(mix.run.status, 0) << mix.run.err;
    EXPECT_EQ(mix.frames.size(), size_t(kClipFrames * 2 - kTransitionFrames));
    EXPECT_EQ(soundStreamCount(folder.file("out.mkv")), 0);
}

struct ContainerCase {
    const char* what;
    std::string file;
    std::vector<std::string> options;
    std::string codecs;  // as ffprobe names the streams
};

void PrintTo(const ContainerCase& c, std::ostream* os) { *os << c.what; }

class MixContainers : public ::testing::TestWithParam<ContainerCase> {};

// The extension chooses the container and its usual codecs; --codec overrides.
TEST_P(MixContainers, CodecsFromTheExtension) {
    const ContainerCase& c = GetParam();
    const TempFolder folder;
    std::vector<std::string> arguments{"mix", Clips::get().file("a.mkv"), Clips::get().file("b.mkv"),
                                       "--transition", "QivXFCircle1", "-o", folder.file(c.file)};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    const ToolRun run = runTool(arguments);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(streamCodecs(folder.file(c.file)), c.codecs);
    EXPECT_EQ(decodedFrames(folder.file(c.file), kWidth, kHeight).size(), 30u);
    EXPECT_NEAR(containerSeconds(folder.file(c.file)), 3.0, 0.05);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MixContainers,
    ::testing::Values(ContainerCase{"Mp4", "out.mp4", {}, "h264\naac\n"},
                      ContainerCase{"Matroska", "out.mkv", {}, "h264\naac\n"},
                      ContainerCase{"WebM", "out.webm", {}, "vp9\nopus\n"},
                      ContainerCase{"ChosenCodecAndQuality", "out.mkv", {"--codec", "libvpx-vp9", "--crf", "40"},
                                    "vp9\naac\n"},
                      ContainerCase{"Lossless", "out.mkv", {"--codec", "ffv1"}, "ffv1\nflac\n"}),
    [](const auto& info) { return std::string(info.param.what); });

// Ctrl-C while writing: the unfinished file is removed, none takes the name.
TEST(Mix, InterruptLeavesNoFile) {
    const TempFolder folder;
    runFfmpeg("-f lavfi -i testsrc2=size=640x480 -frames:v 1 " + folder.file("big.png"));
    const std::string out = folder.file("out.mkv");
    // A still as A lasts up to the end of the transition: here 200 s.
    const std::vector<std::string> arguments{QIVXF_TOOL, "mix", folder.file("big.png"), Clips::get().file("b.mkv"),
                                             "--transition", "QivXFBlack1", "--offset", "200", "--codec", "ffv1",
                                             "-o", out};
    std::vector<char*> argv;
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        execv(QIVXF_TOOL, argv.data());
        _exit(127);
    }
    while (!std::filesystem::exists(out + ".part") && waitpid(child, nullptr, WNOHANG) == 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(child, SIGINT);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_FALSE(std::filesystem::exists(out));
    EXPECT_FALSE(std::filesystem::exists(out + ".part"));
}

}  // namespace
