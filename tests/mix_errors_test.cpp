// Bad input to qivxf mix: one clear line on standard error, exit status 2
// for a wrong command line and 1 for anything else, and no output file,
// finished or not.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/media_clips.h"
#include "tests/tool_run.h"

namespace {

// Expected exit statuses: a wrong command line, and any other failure.
constexpr int kBadUsage = 2;
constexpr int kRunFailed = 1;

// One failing command line and the exact status and message the tool must give for it.
struct ErrorCase {
    const char* what;
    std::vector<std::string> arguments;  // after "mix"; "@" stands for the test's folder
    int status;
    std::string message;  // the line after "qivxf: ", "@" again the folder
};

// Makes googletest print the case's name instead of its bytes.
void PrintTo(const ErrorCase& c, std::ostream* os) { *os << c.what; }

// Replaces each '@' with the folder; the search resumes after the inserted text, so an '@' inside
// the folder's own path is not replaced again. "@/a.mkv" with "/tmp/x" becomes "/tmp/x/a.mkv".
std::string withFolder(std::string text, const std::string& folder) {
    for (size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at + folder.size())) {
        text.replace(at, 1, folder);
    }
    return text;
}

// The inputs are made once for the whole suite and shared through the static folder by every case.
class MixErrors : public ::testing::TestWithParam<ErrorCase> {
protected:
    // a.mkv is 20 frames at 10 a second (2 s), short.mkv 0.5 s, sound.wav has only sound,
    // empty.mkv no frame, text.mkv no video at all. The plugins folder holds QivXFBlack1 alone,
    // which is why UnknownTransition expects exactly that one name.
    static void SetUpTestSuite() {
        fFolder = new TempFolder;
        const std::string lossless = " -pix_fmt bgr0 -c:v ffv1 ";
        runFfmpeg("-f lavfi -i testsrc2=size=32x24:rate=10:duration=2" + lossless + file("a.mkv"));
        runFfmpeg("-f lavfi -i testsrc=size=32x24:rate=10:duration=0.5" + lossless + file("short.mkv"));
        runFfmpeg("-f lavfi -i sine=duration=1 " + file("sound.wav"));
        runFfmpeg("-f lavfi -i testsrc2=size=32x24:rate=10 -frames:v 0" + lossless + file("empty.mkv"));
        std::ofstream(file("text.mkv")) << "this is not a video, only some words of text\n";
        std::filesystem::create_directory(file("plugins"));
        linkPlugin("QivXFBlack1", file("plugins"));
    }
    // Runs after the last case of the suite.
    static void TearDownTestSuite() { delete fFolder; }
    static std::string file(const std::string& name) { return fFolder->file(name); }

    static TempFolder* fFolder;
};

TempFolder* MixErrors::fFolder = nullptr;

// Besides the status and the one stderr line, stdout must be empty and no output file may exist,
// finished or with the .part suffix.
TEST_P(MixErrors, OneLineAnExitStatusAndNoFile) {
    const ErrorCase& c = GetParam();
    std::vector<std::string> arguments{"mix"};
    for (const std::string& argument : c.arguments) arguments.push_back(withFolder(argument, fFolder->path()));
    const ToolRun run = runTool(arguments);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.err, "qivxf: " + withFolder(c.message, fFolder->path()) + "\n");
    EXPECT_EQ(run.out, "");
    for (const char* name : {"out.mkv", "out.mkv.part", "out.mp4", "out.mp4.part", "out.xyz"}) {
        EXPECT_FALSE(std::filesystem::exists(file(name))) << name;
    }
}

// The usual command around one change.
std::vector<std::string> mixWith(std::vector<std::string> changes) {
    // Both clips first, then options as name and value pairs from index 2 on.
    std::vector<std::string> arguments{"@/a.mkv", "@/a.mkv", "--plugins", "@/plugins", "--transition",
                                       "QivXFBlack1", "-o", "@/out.mkv"};
    // Changes are read as name and value pairs; a trailing name without a value is ignored. An
    // option already present gets the new value, any other is appended: {"-o", "@/out.xyz"}
    // replaces the output, {"--duration", "2.5"} is added at the end.
    for (size_t i = 0; i + 1 < changes.size(); i += 2) {
        bool replaced = false;
        // Starts at 2 so the clip paths are never taken for option names.
        for (size_t j = 2; j + 1 < arguments.size() && !replaced; j += 2) {
            if (arguments[j] == changes[i]) {
                arguments[j + 1] = changes[i + 1];
                replaced = true;
            }
        }
        if (!replaced) arguments.insert(arguments.end(), {changes[i], changes[i + 1]});
    }
    return arguments;
}

// The usual command with its two clip paths replaced.
std::vector<std::string> clips(const std::string& first, const std::string& second) {
    std::vector<std::string> arguments = mixWith({});
    arguments[0] = first;
    arguments[1] = second;
    return arguments;
}

// Worked limits against a.mkv: --offset 1.5 with the 1 s duration the message names reaches 2.5 s,
// past its 2 s; --duration 0.01 is under the 0.1 s of one frame at 10 a second.
// DurationLongerThanB builds the usual command and swaps in short.mkv as B. Test names come from
// `what`.
INSTANTIATE_TEST_SUITE_P(
    Cases, MixErrors,
    ::testing::Values(
        ErrorCase{"MissingFile", clips("@/none.mkv", "@/a.mkv"), kRunFailed,
                  "cannot open \"@/none.mkv\": No such file or directory"},
        ErrorCase{"NotAVideo", clips("@/a.mkv", "@/text.mkv"), kRunFailed,
                  "cannot open \"@/text.mkv\": Invalid data found when processing input"},
        ErrorCase{"NoVideoStream", clips("@/sound.wav", "@/a.mkv"), kRunFailed, "\"@/sound.wav\" has no video stream"},
        ErrorCase{"NoFrames", clips("@/a.mkv", "@/empty.mkv"), kRunFailed, "\"@/empty.mkv\" ends before its first frame"},
        ErrorCase{"DurationLongerThanA", mixWith({"--duration", "2.5"}), kRunFailed,
                  "--duration 2.5 s is longer than \"@/a.mkv\" (2 s)"},
        ErrorCase{"DurationLongerThanB", [] { auto a = mixWith({"--duration", "1"}); a[1] = "@/short.mkv"; return a; }(),
                  kRunFailed, "--duration 1 s is longer than \"@/short.mkv\" (0.5 s)"},
        ErrorCase{"OffsetPastTheEnd", mixWith({"--offset", "1.5"}), kRunFailed,
                  "--offset 1.5 s and --duration 1 s go past the end of \"@/a.mkv\" (2 s)"},
        ErrorCase{"DurationUnderAFrame", mixWith({"--duration", "0.01"}), kRunFailed,
                  "--duration 0.01 s is shorter than one frame of \"@/a.mkv\""},
        ErrorCase{"UnknownTransition", mixWith({"--transition", "QivXFNothing1"}), kBadUsage,
                  "unknown plug-in \"QivXFNothing1\"; \"@/plugins\" has QivXFBlack1"},
        ErrorCase{"UnknownParameter", mixWith({"--set", "Nr Of Bars=0.5"}), kBadUsage,
                  "QivXFBlack1 has no parameter \"Nr Of Bars\"; it has \"Cross Fade\""},
        ErrorCase{"CrossFadeIsTheMixs", mixWith({"--set", "Cross Fade=0.5"}), kBadUsage,
                  "Cross Fade is set by the mix, from 0 to 1 over the transition, not --set"},
        ErrorCase{"OutputFolderMissing", mixWith({"-o", "@/missing/out.mkv"}), kRunFailed,
                  "cannot write \"@/missing/out.mkv\": No such file or directory"},
        ErrorCase{"EncoderMissing", mixWith({"--codec", "nosuchcodec"}), kRunFailed,
                  "no video encoder \"nosuchcodec\" in this FFmpeg (ffmpeg -encoders lists them)"},
        ErrorCase{"UnknownExtension", mixWith({"-o", "@/out.xyz"}), kBadUsage,
                  "cannot tell the kind of video from the name \"@/out.xyz\"; end it in .mp4, .mkv or .webm"},
        ErrorCase{"CodecNotInContainer", mixWith({"--codec", "ffv1", "-o", "@/out.mp4"}), kBadUsage,
                  "a .mp4 file cannot hold ffv1 video; use .mkv"},
        ErrorCase{"CrfOfALosslessCodec", mixWith({"--codec", "ffv1", "--crf", "20"}), kBadUsage,
                  "--crf does not apply to ffv1"},
        ErrorCase{"OneClip", {"@/a.mkv", "--transition", "QivXFBlack1", "-o", "@/out.mkv"}, kBadUsage,
                  "mix needs two clips, A and B"},
        ErrorCase{"NoTransition", {"@/a.mkv", "@/a.mkv", "-o", "@/out.mkv"}, kBadUsage,
                  "mix needs --transition NAME (see qivxf list)"},
        ErrorCase{"NoOutput", {"@/a.mkv", "@/a.mkv", "--transition", "QivXFBlack1"}, kBadUsage, "mix needs -o OUT"},
        ErrorCase{"DurationNotANumber", mixWith({"--duration", "long"}), kBadUsage,
                  "--duration must be a number of seconds above 0, not \"long\""},
        ErrorCase{"UnknownOption", mixWith({"--steps", "3"}), kBadUsage, "unknown option --steps for mix"}),
    [](const auto& info) { return std::string(info.param.what); });

}  // namespace
