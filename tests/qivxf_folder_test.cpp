// What qivxf makes of a plug-in folder that holds more than sound plug-ins:
// libraries that are not plug-ins are skipped with one line each, a plug-in
// that answers FF_FAIL where a host expects an address is one of them, and
// every library is initialised and ended as a host does.
#include <dlfcn.h>
#include <elf.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/host.h"
#include "tests/tool_run.h"

namespace {

namespace fs = std::filesystem;

// The file of the zlib this test process has loaded (libpng needs it): a
// real shared library that is not a plug-in.
std::string zlibFile() {
    Dl_info where{};
    void* symbol = dlsym(RTLD_DEFAULT, "zlibVersion");
    if (symbol == nullptr || dladdr(symbol, &where) == 0) return "";
    return where.dli_fname;
}

struct FolderCase {
    const char* what;
    std::vector<std::string> arguments;  // "@" stands for the plug-in folder
    int status;
    std::string err;                     // the whole standard error, "@" again the folder
    std::vector<std::string> listed;     // plug-ins the standard output names
};

void PrintTo(const FolderCase& c, std::ostream* os) { *os << c.what; }

std::string withFolder(std::string text, const std::string& folder) {
    for (size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at + folder.size())) {
        text.replace(at, 1, folder);
    }
    return text;
}

// A folder of QivXFBlack1, an empty QivXFBad.so, a copy of zlib as libz.so
// and the fake that answers FF_FAIL to getInfo.
class ToolMixedFolder : public ::testing::TestWithParam<FolderCase> {
protected:
    void SetUp() override {
        linkPlugin("QivXFBlack1", fFolder.path());
        std::ofstream(fFolder.file("QivXFBad.so")).close();
        const std::string zlib = zlibFile();
        ASSERT_FALSE(zlib.empty()) << "zlib is not loaded";
        fs::copy_file(zlib, fFolder.file("libz.so"));
        fs::create_symlink(std::string(QIVXF_FAKE_DIR) + "/QivXFFakeNoInfo.so", fFolder.file("QivXFFakeNoInfo.so"));
    }

    TempFolder fFolder;
};

TEST_P(ToolMixedFolder, SkipsWhatIsNotAPlugin) {
    const FolderCase& c = GetParam();
    std::vector<std::string> arguments;
    for (const std::string& argument : c.arguments) arguments.push_back(withFolder(argument, fFolder.path()));
    const ToolRun run = runTool(arguments);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.err, withFolder(c.err, fFolder.path()));
    for (const std::string& plugin : c.listed) {
        EXPECT_NE(run.out.find("\n" + plugin + " "), std::string::npos) << plugin << " not in\n" << run.out;
    }
}

const std::string kSkipped =
    "qivxf: skipped, not a plug-in: cannot load @/QivXFBad.so: file too short\n"
    "qivxf: skipped, not a plug-in: @/QivXFFakeNoInfo.so gives no information record\n"
    "qivxf: skipped, not a plug-in: @/libz.so exports no plugMain\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, ToolMixedFolder,
    ::testing::Values(
        FolderCase{"List", {"list", "--plugins", "@"}, 0, kSkipped, {"QivXFBlack1"}},
        FolderCase{"Sheet", {"sheet", "--plugins", "@", "--size", "16x9", "--sheet", "@/sheet.png"}, 0, kSkipped, {}},
        FolderCase{"RenderEmptyLibrary", {"render", "QivXFBad", "--plugins", "@", "--sheet", "@/x.png"}, 1,
                   "qivxf: cannot load @/QivXFBad.so: file too short\n", {}},
        FolderCase{"RenderFailingInfo", {"render", "QivXFFakeNoInfo", "--plugins", "@", "--sheet", "@/x.png"}, 1,
                   "qivxf: @/QivXFFakeNoInfo.so gives no information record\n", {}},
        FolderCase{"RenderUnknownName", {"render", "QivXFNone", "--plugins", "@", "--sheet", "@/x.png"}, 2,
                   "qivxf: unknown plug-in \"QivXFNone\"; \"@\" has QivXFBlack1\n", {}}),
    [](const ::testing::TestParamInfo<FolderCase>& info) { return std::string(info.param.what); });

TEST(ToolFolder, SheetOfAMixedFolderHasTheSoundPlugins) {
    const TempFolder folder;
    linkPlugin("QivXFBlack1", folder.path());
    std::ofstream(folder.file("QivXFBad.so")).close();
    const ToolRun run = runTool({"sheet", "--plugins", folder.path(), "--size", "16x9", "--steps", "2", "--sheet",
                                 folder.file("sheet.png")});
    ASSERT_EQ(run.status, 0) << run.err;
    const ToolRun frame = runTool({"render", "QivXFBlack1", "--size", "16x9", "--fader", "1", "--frames",
                                   folder.file("frames")});
    ASSERT_EQ(frame.status, 0) << frame.err;
    EXPECT_GE(rowWhereInside(readTestPng(folder.file("sheet.png"), 3),
                             readTestPng(folder.file("frames/QivXFBlack1-000.png"), 3)), 0);
}

TEST(ToolFolder, Frei0rLibrariesAreNotOfferedAsPlugins) {
    const fs::path frei0r = fs::path(defaultPluginFolder()).parent_path() / "frei0r" / "qivxf_black1.so";
    if (!fs::exists(frei0r)) GTEST_SKIP() << "built without the frei0r libraries";
    const TempFolder folder;
    fs::create_symlink(frei0r, folder.file("qivxf_black1.so"));
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"list", "--plugins", folder.path()},
          std::vector<std::string>{"sheet", "--plugins", folder.path(), "--sheet", folder.file("x.png")}}) {
        const ToolRun run = runTool(arguments);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, "qivxf: no FreeFrame plug-ins in \"" + folder.path() + "\"; " + folder.path() +
                               "/qivxf_black1.so is a frei0r library, not a FreeFrame plug-in\n");
    }
}

// The fake refuses every call before initialise and reports its
// initialise and deInitialise on standard output.
TEST(ToolFolder, LibrariesAreInitialisedAndEnded) {
    const TempFolder folder;
    fs::create_symlink(std::string(QIVXF_FAKE_DIR) + "/QivXFFakeSlow.so", folder.file("QivXFFakeSlow.so"));
    const std::string balanced = "QivXFFakeSlow: initialise\nQivXFFakeSlow: deInitialise\n";
    const ToolRun list = runTool({"list", "--plugins", folder.path()});
    EXPECT_EQ(list.status, 0) << list.err;
    EXPECT_EQ(list.err, "");
    EXPECT_NE(list.out.find("\nQivXFFakeSlow "), std::string::npos) << list.out;
    EXPECT_EQ(list.out.find(balanced), 0u) << list.out;
    const ToolRun render = runTool({"render", "QivXFFakeSlow", "--plugins", folder.path(), "--size", "4x3",
                                    "--fader", "0", "--frames", folder.file("frames")});
    EXPECT_EQ(render.status, 0) << render.err;
    EXPECT_EQ(render.out, balanced);
}

// A note on standard error while the progress bar is up clears the bar
// first, so that it stands on a line of its own.
TEST(ToolFolder, NoteDuringTheProgressBarHasALineOfItsOwn) {
    const TempFolder folder;
    fs::create_symlink(std::string(QIVXF_FAKE_DIR) + "/QivXFFakeSlow.so", folder.file("QivXFFakeSlow.so"));
    linkPlugin("QivXFPieces1", folder.path());
    const ToolRun run = runTool({"sheet", "--plugins", folder.path(), "--size", "16x9", "--steps", "7", "--sheet",
                                 folder.file("sheet.png")}, {.terminal = true});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string note = "qivxf: QivXFPieces1 refuses the multi-frame call; drawn with one input";
    const size_t at = run.err.find(note);
    ASSERT_NE(at, std::string::npos) << run.err;
    const std::string before = run.err.substr(0, at);
    EXPECT_NE(before.find("] 7/14"), std::string::npos) << "the bar was up before the note: " << before;
    const std::string clearLine = "\r\033[K";
    EXPECT_EQ(before.rfind(clearLine), before.size() - clearLine.size()) << "the note follows " << before;
    EXPECT_EQ(run.err.compare(at + note.size(), 2, "\r\n"), 0) << run.err.substr(at);
}

}  // namespace

namespace {

struct PlaceCase {
    const char* what;
    std::string tool;           // where the copy of the tool goes, under the test's folder
    std::string pluginFolder;   // where QivXFBlack1 goes, "" for nowhere
    std::string err;            // "@" for the test's folder
};

void PrintTo(const PlaceCase& c, std::ostream* os) { *os << c.what; }

class ToolPlace : public ::testing::TestWithParam<PlaceCase> {};

// A copy of the tool finds the plug-ins from where it is, not from where
// it was built; --plugins names any other folder.
TEST_P(ToolPlace, FindsThePluginsFromWhereItIs) {
    const PlaceCase& c = GetParam();
    const TempFolder folder;
    const fs::path tool = fs::path(folder.path()) / c.tool;
    fs::create_directories(tool.parent_path());
    fs::copy_file(toolFile(), tool);
    if (!c.pluginFolder.empty()) {
        fs::create_directories(folder.file(c.pluginFolder));
        linkPlugin("QivXFBlack1", folder.file(c.pluginFolder));
    }
    const ToolRun run = runProgram(tool.string(), {"list"});
    if (c.err.empty()) {
        EXPECT_EQ(run.status, 0) << run.err;
        size_t entries = 0;
        for (size_t at = run.out.find("\nQivXF"); at != std::string::npos; at = run.out.find("\nQivXF", at + 1)) {
            ++entries;
        }
        EXPECT_EQ(entries, 1u) << "QivXFBlack1 alone:\n" << run.out;
        EXPECT_NE(run.out.find("\nQivXFBlack1 "), std::string::npos) << run.out;
    } else {
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, withFolder(c.err, folder.path()));
    }
    fs::create_directories(folder.file("elsewhere"));
    linkPlugin("QivXFBackTime1", folder.file("elsewhere"));
    const ToolRun chosen = runProgram(tool.string(), {"list", "--plugins", folder.file("elsewhere")});
    EXPECT_EQ(chosen.status, 0) << chosen.err;
    EXPECT_NE(chosen.out.find("\nQivXFBackTime1 "), std::string::npos) << chosen.out;
    EXPECT_EQ(chosen.out.find("\nQivXFBlack1 "), std::string::npos) << chosen.out;
}

INSTANTIATE_TEST_SUITE_P(
    Places, ToolPlace,
    ::testing::Values(
        PlaceCase{"Build", "tools/qivxf", "plugins", ""},
        PlaceCase{"Installed", "bin/qivxf", "lib/freeframe", ""},
        PlaceCase{"Neither", "bin/qivxf", "",
                  "qivxf: no plug-in folder beside @/bin/qivxf (@/plugins or @/lib/freeframe); use --plugins DIR\n"}),
    [](const ::testing::TestParamInfo<PlaceCase>& info) { return std::string(info.param.what); });

// The bytes of the program's read-only data, where its texts are: debug
// information may name the build's folders, the program may not use them.
std::string readOnlyData(const std::string& program) {
    std::ifstream file(program, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    Elf64_Ehdr header;
    if (bytes.size() < sizeof header) return "";
    std::memcpy(&header, bytes.data(), sizeof header);
    if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64) return "";
    auto section = [&](size_t index) {
        Elf64_Shdr entry;
        std::memcpy(&entry, bytes.data() + header.e_shoff + index * sizeof entry, sizeof entry);
        return entry;
    };
    const Elf64_Shdr names = section(header.e_shstrndx);
    for (size_t index = 0; index < header.e_shnum; ++index) {
        const Elf64_Shdr entry = section(index);
        if (std::string(bytes.data() + names.sh_offset + entry.sh_name) == ".rodata") {
            return bytes.substr(entry.sh_offset, entry.sh_size);
        }
    }
    return "";
}

// No folder of the build it came from is written into the tool.
TEST(ToolPlace, HoldsNoPathOfItsBuild) {
    const std::string data = readOnlyData(toolFile());
    ASSERT_GT(data.size(), 1000u) << "no read-only data found in " << toolFile();
    ASSERT_NE(data.find("cannot write"), std::string::npos) << "the tool's own texts are there";
    const std::string build = fs::path(defaultPluginFolder()).parent_path().string();
    EXPECT_EQ(data.find(build + "/"), std::string::npos) << build << " is written into " << toolFile();
}

}  // namespace
