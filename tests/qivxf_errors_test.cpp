// Bad input to the qivxf tool: one clear line on standard error, a non-zero
// exit status, and no output file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/host.h"
#include "tests/tool_run.h"

namespace {

constexpr int kBadUsage = 2;
// Status 2 marks arguments the tool rejects as usage; status 1 marks a run that fails on a file, a
// folder, memory or writing.
constexpr int kRunFailed = 1;

// One bad invocation with the status and the one-line message it must give; conditions, empty by
// default, are the limits the run is made under.
struct ErrorCase {
    const char* what;
    std::vector<std::string> arguments;  // "@" stands for the test's folder
    int status;
    std::string message;  // the line after "qivxf: ", "@" again the folder
    RunConditions conditions = {};
};

// Lets gtest print a case by its name when a test fails, instead of dumping the struct's bytes.
void PrintTo(const ErrorCase& c, std::ostream* os) { *os << c.what; }

// Replaces each '@' with the folder. The search restarts after the inserted folder, so an '@'
// inside the folder path is never replaced again: with folder /tmp/x, "@/a @/b" becomes "/tmp/x/a
// /tmp/x/b".
std::string withFolder(std::string text, const std::string& folder) {
    for (size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at + folder.size())) {
        text.replace(at, 1, folder);
    }
    return text;
}

class ToolErrors : public ::testing::TestWithParam<ErrorCase> {
protected:
    // Builds what the cases point at: an empty folder, and a plug-in folder holding QivXFBlack1
    // alone so that UnknownPlugin's message lists just it. It also makes a text file and a
    // four-byte file, both named .png, and two real PNGs of 8x6 and 9x6 so that DifferentSizes
    // sees unequal widths.
    void SetUp() override {
        std::filesystem::create_directory(fFolder.file("empty"));
        std::filesystem::create_directory(fFolder.file("plugins"));
        linkPlugin("QivXFBlack1", fFolder.file("plugins"));
        // Each std::ofstream temporary writes and closes at the end of its statement, so the file
        // is complete before any case runs.
        std::ofstream(fFolder.file("text.png")) << "this is not a picture, only some words of text\n";
        std::ofstream(fFolder.file("short.png")) << "\x89PNG";
        writeTestPng(fFolder.file("small.png"), randomPicture(8, 6, 3, 1));
        writeTestPng(fFolder.file("wide.png"), randomPicture(9, 6, 3, 2));
        // A folder nobody may write to, in a folder everybody may enter.
        std::filesystem::create_directory(fFolder.file("locked"));
        // locked first gets all rights for its owner and read and search for group and others.
        std::filesystem::permissions(fFolder.file("locked"), std::filesystem::perms::owner_all |
                                     std::filesystem::perms::group_read | std::filesystem::perms::group_exec |
                                     std::filesystem::perms::others_read | std::filesystem::perms::others_exec);
        // perm_options::add keeps the test folder's own rights and only grants others read and
        // search, so a user other than the owner can enter it and reach locked.
        std::filesystem::permissions(fFolder.path(), std::filesystem::perms::others_read |
                                     std::filesystem::perms::others_exec, std::filesystem::perm_options::add);
        // Taking owner write away last leaves locked with no write bit at all; the
        // NoWritePermission cases drop root rights because root writes regardless of these bits.
        std::filesystem::permissions(fFolder.file("locked"), std::filesystem::perms::owner_write,
                                     std::filesystem::perm_options::remove);
    }

    // gtest builds a new fixture for each test, so each case gets a folder of its own, made before
    // SetUp fills it.
    TempFolder fFolder;
};

// Runs one case with '@' replaced in every argument, then checks the exact status, the single
// stderr line, an empty stdout and the absence of outputs.
TEST_P(ToolErrors, OneLineAndAnExitStatus) {
    const ErrorCase& c = GetParam();
    std::vector<std::string> arguments;
    for (const std::string& argument : c.arguments) arguments.push_back(withFolder(argument, fFolder.path()));
    const ToolRun run = runTool(arguments, c.conditions);
    EXPECT_EQ(run.status, c.status);
    // The message must be the whole of stderr: one line, prefixed with qivxf: and ended by a
    // newline.
    EXPECT_EQ(run.err, "qivxf: " + withFolder(c.message, fFolder.path()) + "\n");
    EXPECT_EQ(run.out, "");
    // Every case is checked against every output path any case names, so a failing run must leave
    // nothing behind anywhere, not only where it was told to write; locked must stay empty as
    // well.
    EXPECT_FALSE(std::filesystem::exists(fFolder.file("out.png")));
    EXPECT_FALSE(std::filesystem::exists(fFolder.file("frames")));
    EXPECT_FALSE(std::filesystem::exists(fFolder.file("none")));
    EXPECT_TRUE(std::filesystem::is_empty(fFolder.file("locked")));
}

// Written with '@' like every argument, so the test body puts it in the case's own folder.
const std::string kOut = "@/out.png";

// Case names come from what, so a failure reads as
// Cases/ToolErrors.OneLineAndAnExitStatus/NoCommand. AnimationNotBuilt exists only in builds
// without animation, and OutOfMemory is left out under AddressSanitizer. OutOfMemory caps the
// address space at 768 MiB, below one 16384 x 16384 picture at 4 bytes a pixel (16384 × 16384 × 4
// = 1024 MiB). WriteFails caps files at 1000 bytes, so the sheet cannot be written whole. Messages
// are compared exactly, including quotes around names and paths and system error texts such as No
// such file or directory.
INSTANTIATE_TEST_SUITE_P(
    Cases, ToolErrors,
    ::testing::Values(
        ErrorCase{"NoCommand", {}, kBadUsage, "no command given; try qivxf --help"},
        ErrorCase{"UnknownCommand", {"draw"}, kBadUsage, "unknown command \"draw\"; try qivxf --help"},
        ErrorCase{"UnknownOption", {"list", "--steps", "3"}, kBadUsage, "unknown option --steps for list"},
        ErrorCase{"NoOutput", {"render", "QivXFBlack1"}, kBadUsage, "render needs --sheet FILE, --frames DIR or --animation FILE"},
        ErrorCase{"NoPluginName", {"render", "--sheet", kOut}, kBadUsage,
                  "render needs a plug-in name (see qivxf list)"},
        ErrorCase{"UnknownPlugin", {"render", "QivXFNothing1", "--plugins", "@/plugins", "--sheet", kOut},
                  kBadUsage, "unknown plug-in \"QivXFNothing1\"; \"@/plugins\" has QivXFBlack1"},
        ErrorCase{"UnknownParameter", {"render", "QivXFBlack1", "--set", "Nr Of Bars=0.5", "--sheet", kOut},
                  kBadUsage, "QivXFBlack1 has no parameter \"Nr Of Bars\"; it has \"Cross Fade\""},
        ErrorCase{"ParameterNameNotExact", {"render", "QivXFBackTime1", "--set", "grab time=0.5", "--frames", "@/frames"},
                  kBadUsage, "QivXFBackTime1 has no parameter \"grab time\"; it has \"Cross Fade\", \"Grab Time\""},
        ErrorCase{"ValueNotANumber", {"render", "QivXFBackTime1", "--set", "Grab Time=half", "--sheet", kOut},
                  kBadUsage, "--set \"Grab Time\": \"half\" is not a number"},
        ErrorCase{"ValueOutsideTheFader", {"render", "QivXFBackTime1", "--set", "Grab Time=2", "--sheet", kOut},
                  kBadUsage, "--set \"Grab Time\": 2 is outside 0 to 1"},
        ErrorCase{"CrossFadeBySet", {"render", "QivXFBlack1", "--set", "Cross Fade=0.5", "--sheet", kOut},
                  kBadUsage, "Cross Fade is set by --steps or --fader, not --set"},
        ErrorCase{"FaderNotANumber", {"render", "QivXFBlack1", "--fader", "0,0.5,one", "--sheet", kOut},
                  kBadUsage, "--fader: \"one\" is not a number"},
        ErrorCase{"FaderEmptyValue", {"render", "QivXFBlack1", "--fader", "0,,1", "--sheet", kOut}, kBadUsage,
                  "--fader: \"\" is not a number"},
        ErrorCase{"StepsAndFader", {"render", "QivXFBlack1", "--steps", "3", "--fader", "0", "--sheet", kOut},
                  kBadUsage, "--steps and --fader exclude each other"},
        ErrorCase{"OneStep", {"render", "QivXFBlack1", "--steps", "1", "--sheet", kOut}, kBadUsage,
                  "--steps must be a whole number from 2 to 1000, not \"1\""},
        ErrorCase{"BadSize", {"render", "QivXFBlack1", "--size", "320", "--sheet", kOut}, kBadUsage,
                  "--size must be WIDTHxHEIGHT, each 1 to 16384, not \"320\""},
        ErrorCase{"ZeroSize", {"sheet", "--size", "0x10", "--sheet", kOut}, kBadUsage,
                  "--size must be WIDTHxHEIGHT, each 1 to 16384, not \"0x10\""},
        ErrorCase{"BadDepth", {"render", "QivXFBlack1", "--depth", "16", "--sheet", kOut}, kBadUsage,
                  "--depth must be 24 or 32, not \"16\""},
        ErrorCase{"MissingValue", {"render", "QivXFBlack1", "--sheet"}, kBadUsage, "--sheet needs a value"},
        ErrorCase{"SizeWithPictures", {"render", "QivXFBlack1", "--size", "8x6", "--from", "@/small.png", "--sheet", kOut},
                  kBadUsage, "--size cannot be used with --from or --to: the pictures set the size"},
        ErrorCase{"MissingFile", {"render", "QivXFBlack1", "--from", "@/none.png", "--sheet", kOut}, kRunFailed,
                  "cannot read \"@/none.png\": No such file or directory"},
        ErrorCase{"NotAPng", {"render", "QivXFBlack1", "--to", "@/text.png", "--sheet", kOut}, kRunFailed,
                  "cannot read \"@/text.png\": not a PNG file"},
        ErrorCase{"ShortFile", {"sheet", "--from", "@/short.png", "--sheet", kOut}, kRunFailed,
                  "cannot read \"@/short.png\": not a PNG file"},
        ErrorCase{"DifferentSizes", {"render", "QivXFBlack1", "--from", "@/small.png", "--to", "@/wide.png",
                  "--frames", "@/frames"}, kRunFailed,
                  "\"@/small.png\" is 8x6 but \"@/wide.png\" is 9x6; the pictures must be the same size"},
        ErrorCase{"FolderWithoutPlugins", {"list", "--plugins", "@/empty"}, kRunFailed,
                  "no plug-ins (*.so) in \"@/empty\""},
        ErrorCase{"SheetOfFolderWithoutPlugins", {"sheet", "--plugins", "@/empty", "--sheet", kOut}, kRunFailed,
                  "no plug-ins (*.so) in \"@/empty\""},
        ErrorCase{"MissingFolder", {"list", "--plugins", "@/none"}, kRunFailed,
                  "cannot read plug-in folder \"@/none\": No such file or directory"},
        ErrorCase{"SheetNotPng", {"render", "QivXFBlack1", "--sheet", "@/out.jpg"}, kBadUsage,
                  "--sheet must name a .png file, not \"@/out.jpg\""},
        ErrorCase{"SheetOfSheetNotPng", {"sheet", "--sheet", "@/out"}, kBadUsage,
                  "--sheet must name a .png file, not \"@/out\""},
        ErrorCase{"AnimationNotWebp", {"render", "QivXFBlack1", "--animation", "@/out.gif"}, kBadUsage,
                  "--animation must name a .webp file, not \"@/out.gif\""},
#ifdef QIVXF_WITHOUT_ANIMATION
        ErrorCase{"AnimationNotBuilt", {"render", "QivXFBlack1", "--animation", "@/out.webp"}, kBadUsage,
                  "this qivxf was built without --animation (libwebp's animation encoder, libwebp-dev, was "
                  "missing when it was configured)"},
#endif
        ErrorCase{"SheetInMissingFolder", {"render", "QivXFBlack1", "--sheet", "@/none/dir/out.png"}, kRunFailed,
                  "cannot write \"@/none/dir/out.png\": No such file or directory"},
        ErrorCase{"FramesInMissingFolder", {"render", "QivXFBlack1", "--frames", "@/none/frames"}, kRunFailed,
                  "cannot make folder \"@/none/frames\": No such file or directory"},
        ErrorCase{"NoWritePermission", {"render", "QivXFBlack1", "--sheet", "@/locked/out.png"}, kRunFailed,
                  "cannot write \"@/locked/out.png\": Permission denied", {.withoutRootRights = true}},
        ErrorCase{"NoWritePermissionForFrames", {"render", "QivXFBlack1", "--frames", "@/locked/frames"}, kRunFailed,
                  "cannot make folder \"@/locked/frames\": Permission denied", {.withoutRootRights = true}},
#ifndef __SANITIZE_ADDRESS__
        // A small machine: the first 1 GiB picture does not fit. (AddressSanitizer
        // maps far more than any such limit for itself.)
        ErrorCase{"OutOfMemory", {"render", "QivXFBlack1", "--size", "16384x16384", "--depth", "32", "--sheet", kOut},
                  kRunFailed, "memory ran out for pictures of 16384x16384 at 32 bits (1024 MiB each)",
                  {.addressSpace = uint64_t(768) << 20}},
#endif
        ErrorCase{"WriteFails", {"render", "QivXFBlack1", "--sheet", kOut}, kRunFailed,
                  "cannot write \"@/out.png\": File too large", {.largestFile = 1000}}),
    [](const ::testing::TestParamInfo<ErrorCase>& info) { return std::string(info.param.what); });

}  // namespace
