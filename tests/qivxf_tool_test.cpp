// The qivxf tool run as a user runs it: its list against the libraries' own
// answers, its renders read back from PNG against direct plugMain calls.
#include <gtest/gtest.h>
#include <png.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/host.h"
#include "tests/tool_run.h"
#include "tools/label_font.h"

namespace {

constexpr int kWidth = 37;
constexpr int kHeight = 23;
// Nine fader values, one frame each, that rise, fall and repeat 0.5. kFaderText must list the same
// values in the same order: directFrames walks kFader while the tool reads the text, and frame i
// is compared at kFader[i].
const std::vector<float> kFader{0.0f, 0.3f, 0.7f, 0.5f, 0.5f, 0.2f, 1.0f, 0.0f, 0.6f};
const char kFaderText[] = "0,0.3,0.7,0.5,0.5,0.2,1,0,0.6";

// A parameter's name and default value, as the library itself reports them.
struct Parameter {
    std::string name;
    float defaultValue;
};

std::vector<Parameter> parametersOf(const PluginLibrary& library) {
    // The count comes from FF_GETNUMPARAMETERS. Each name is read as at most 16 bytes, so a name
    // that fills the field without a terminating zero is still cut at 16. Each default arrives as
    // the 32 bits of a float and is copied bit for bit into a float, not converted.
    std::vector<Parameter> parameters;
    const uint32_t count = library.call(FF_GETNUMPARAMETERS);
    for (uint32_t index = 0; index < count; ++index) {
        const char* name = static_cast<const char*>(library.address(FF_GETPARAMETERNAME, index));
        const uint32_t bits = library.call(FF_GETPARAMETERDEFAULT, index);
        float value;
        std::memcpy(&value, &bits, sizeof value);
        parameters.push_back({std::string(name, strnlen(name, 16)), value});
    }
    return parameters;
}

// The parameters a render changes: Ping Pong off so that the fader's
// direction counts, every other parameter besides Cross Fade at 0.6.
std::vector<std::pair<uint32_t, std::string>> changedParameters(const PluginLibrary& library) {
    std::vector<std::pair<uint32_t, std::string>> changed;
    const std::vector<Parameter> parameters = parametersOf(library);
    // Index 0 is Cross Fade, which the fader drives, so it is skipped; with fewer than two
    // parameters nothing is added. The values stay text because renderArguments passes them to the
    // tool as written and directFrames parses them with stof.
    for (uint32_t index = 1; index < parameters.size(); ++index) {
        const std::string& name = parameters[index].name;
        changed.emplace_back(index, name == "Ping Pong" ? "0" : "0.6");
    }
    return changed;
}

std::vector<std::string> lines(const std::string& text) {
    // Splits on newlines with getline, so a final newline adds no empty line, while an empty line
    // inside the text is kept as an empty string.
    std::vector<std::string> result;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) result.push_back(line);
    return result;
}

std::string frameFile(const TempFolder& folder, const std::string& plugin, int index) {
    // The tool's frame name is the plug-in, a dash and the index in three digits: QivXFBlack1 and
    // 7 give QivXFBlack1-007.png. snprintf cuts a name that would not fit 64 bytes.
    char name[64];
    std::snprintf(name, sizeof name, "%s-%03d.png", plugin.c_str(), index);
    return folder.file(name);
}

// The frames a host gets driving one instance through the fader, output
// buffer reused; a library refusing the multi-frame call gets processFrameCopy.
std::vector<Picture> directFrames(const PluginLibrary& library, const Picture& from, const Picture& to,
                                  bool single) {
    // One instance serves every frame. Its parameters are set once before the loop, and only
    // parameter 0 changes per frame.
    const PluginInstance instance(library, from.width, from.height, from.bytesPerPixel);
    for (const auto& [index, value] : changedParameters(library)) instance.set(index, std::stof(value));
    // Every frame is drawn into the same output picture, as a host reuses its buffer, and
    // push_back stores a copy of it after each call.
    Picture output(from.width, from.height, from.bytesPerPixel);
    std::vector<Picture> frames;
    for (float fader : kFader) {
        instance.set(0, fader);
        // Once the multi-frame call has failed, or when single was asked for, single stays true
        // and processMulti is not called again. The frame whose call failed is redrawn with
        // processFrameCopy from the first input alone.
        if (single || instance.processMulti(from, &to, output) == FF_FAIL) {
            single = true;
            EXPECT_EQ(instance.processFrameCopy(from, output), FF_SUCCESS);
        }
        frames.push_back(output);
    }
    return frames;
}

std::vector<std::string> renderArguments(const std::string& plugin, const PluginLibrary& library) {
    // Builds the tool's command line from the same changedParameters that directFrames applies,
    // naming each parameter by its reported name, e.g. --set "Ping Pong=0". The caller adds the
    // depth, the inputs and the frame folder.
    std::vector<std::string> arguments{"render", plugin, "--fader", kFaderText};
    const std::vector<Parameter> parameters = parametersOf(library);
    for (const auto& [index, value] : changedParameters(library)) {
        arguments.insert(arguments.end(), {"--set", parameters[index].name + "=" + value});
    }
    return arguments;
}

std::string renderName(const ::testing::TestParamInfo<std::tuple<std::string, int, bool>>& info) {
    // ("QivXFBlack1", 4, true) gives QivXFBlack1_32bit_single; 3 bytes per pixel gives _24bit and
    // false gives _multi.
    const auto& [plugin, bytesPerPixel, single] = info.param;
    return plugin + (bytesPerPixel == 4 ? "_32bit" : "_24bit") + (single ? "_single" : "_multi");
}

class ToolRender : public ::testing::TestWithParam<std::tuple<std::string, int, bool>> {};

TEST_P(ToolRender, FramesAreThoseOfDirectCalls) {
    const auto [plugin, bytesPerPixel, single] = GetParam();
    const PluginLibrary library(plugin);
    const TempFolder folder;
    Picture from = randomPicture(kWidth, kHeight, bytesPerPixel, 1);
    const Picture to = randomPicture(kWidth, kHeight, bytesPerPixel, 2);
    writeTestPng(folder.file("from.png"), from);
    writeTestPng(folder.file("to.png"), to);

    std::vector<std::string> arguments = renderArguments(plugin, library);
    arguments.insert(arguments.end(), {"--depth", bytesPerPixel == 4 ? "32" : "24", "--from",
                                       folder.file("from.png"), "--frames", folder.path()});
    // With --single the tool gets no --to, which matches directFrames calling only
    // processFrameCopy on the first input.
    if (single) arguments.push_back("--single");
    else arguments.insert(arguments.end(), {"--to", folder.file("to.png")});
    const ToolRun run = runTool(arguments);
    ASSERT_EQ(run.status, 0) << run.err;

    // The expected frames are computed after the tool has run, with the library loaded in this
    // process and the same in-memory pictures that were written to PNG.
    const std::vector<Picture> expected = directFrames(library, from, to, single);
    for (size_t index = 0; index < expected.size(); ++index) {
        const Picture frame = readTestPng(frameFile(folder, plugin, int(index)), bytesPerPixel);
        EXPECT_EQ(frame, expected[index]) << "frame " << index << " at Cross Fade " << kFader[index] << ": "
                                          << firstDifference(frame, expected[index]);
    }
    // The test counts on a missing frame file reading as no bytes. The index one past the last
    // must be absent, so the tool wrote no tenth frame.
    EXPECT_TRUE(readTestPng(frameFile(folder, plugin, int(expected.size())), bytesPerPixel).bytes.empty());
}

// Every built plug-in at 24 and 32 bits, each with one input and with two: four render tests per
// plug-in.
INSTANTIATE_TEST_SUITE_P(Plugins, ToolRender,
                         ::testing::Combine(::testing::ValuesIn(builtPlugins()), ::testing::Values(3, 4),
                                            ::testing::Bool()),
                         renderName);

// Grey and palette files arrive as RGB; at Cross Fade 0 the output is the input.
TEST(ToolPictures, GreyAndPaletteFilesAreConverted) {
    const TempFolder folder;
    constexpr int kSide = 5;
    // 25 greys stepping by 10, from 0 to 240, and palette indices cycling 0, 1, 2. Pixel 4, for
    // example, is grey 40 and palette entry 1, whose green is 200.
    std::vector<uint8_t> greys(kSide * kSide);
    std::vector<uint8_t> indices(kSide * kSide);
    for (size_t i = 0; i < greys.size(); ++i) {
        greys[i] = uint8_t(i * 10);
        indices[i] = uint8_t(i % 3);
    }
    const uint8_t palette[3][3] = {{255, 0, 0}, {10, 200, 30}, {0, 0, 255}};
    png_image grey{};
    grey.version = PNG_IMAGE_VERSION;
    grey.width = grey.height = kSide;
    grey.format = PNG_FORMAT_GRAY;
    // Flag 0 keeps the samples as given, and a row stride of 0 lets libpng take packed rows of
    // kSide samples.
    ASSERT_TRUE(png_image_write_to_file(&grey, folder.file("grey.png").c_str(), 0, greys.data(), 0, nullptr));
    png_image mapped{};
    mapped.version = PNG_IMAGE_VERSION;
    mapped.width = mapped.height = kSide;
    mapped.format = PNG_FORMAT_RGB_COLORMAP;
    // Three colormap entries, one per palette row; every index stays below 3.
    mapped.colormap_entries = 3;
    ASSERT_TRUE(png_image_write_to_file(&mapped, folder.file("palette.png").c_str(), 0, indices.data(), 0,
                                        palette));

    // Fader 0 and then 1. The test expects frame 0 to be the grey file and frame 1 the palette
    // file, both as RGB with three bytes per pixel.
    const ToolRun run = runTool({"render", "QivXFBlack1", "--from", folder.file("grey.png"), "--to",
                                 folder.file("palette.png"), "--fader", "0,1", "--frames", folder.path()});
    ASSERT_EQ(run.status, 0) << run.err;
    const Picture from = readTestPng(frameFile(folder, "QivXFBlack1", 0), 3);
    const Picture to = readTestPng(frameFile(folder, "QivXFBlack1", 1), 3);
    ASSERT_EQ(from.bytes.size(), greys.size() * 3);
    ASSERT_EQ(to.bytes.size(), indices.size() * 3);
    for (size_t i = 0; i < greys.size(); ++i) {
        // Grey must arrive as equal samples, checked here in red and blue. The palette file is
        // checked by its green sample against the entry each index picks.
        EXPECT_EQ(from.bytes[i * 3], greys[i]);
        EXPECT_EQ(from.bytes[i * 3 + 2], greys[i]);
        EXPECT_EQ(to.bytes[i * 3 + 1], palette[indices[i]][1]) << "pixel " << i;
    }
}

// The lines of the table that start an entry; the lines after one that
// start with a space continue it.
std::vector<std::string> entryLines(const std::string& table) {
    std::vector<std::string> entries;
    for (const std::string& line : lines(table)) {
        // rfind(" ", 0) tests for a leading space. An empty line has none and so counts as an
        // entry. In the list output the first entry is the header line.
        if (line.rfind(" ", 0) != 0) entries.push_back(line);
    }
    return entries;
}

// An entry's lines joined by single spaces: its first line, then the
// parameters and description wrapped below it.
std::string entryText(const std::string& table, const std::string& plugin) {
    std::string text;
    bool inside = false;
    for (const std::string& line : lines(table)) {
        // Each line that does not start with a space decides afresh whether the lines after it
        // belong to the plug-in. The space after the name keeps QivXFBlack1 from matching an entry
        // whose name merely begins with it.
        if (line.rfind(" ", 0) != 0) inside = line.rfind(plugin + " ", 0) == 0;
        if (!inside) continue;
        if (!text.empty()) text += ' ';
        // The first line starts with no space and keeps its columns, so a column found in the
        // header still lines up in the joined text. Continuation lines lose their indent.
        text += line.substr(line.find_first_not_of(' '));
    }
    return text;
}

TEST(ToolList, ShowsEveryLibraryWithItsOwnAnswers) {
    const ToolRun run = runTool({"list"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const std::vector<std::string> table = entryLines(run.out);
    const std::vector<std::string> plugins = builtPlugins();
    // The header plus one entry per built plug-in, hence plugins.size() + 1.
    ASSERT_EQ(table.size(), plugins.size() + 1) << run.out;
    const size_t idColumn = table[0].find("ID");
    ASSERT_NE(idColumn, std::string::npos);
    for (const std::string& plugin : plugins) {
        const PluginLibrary library(plugin);
        const auto* info = static_cast<const PluginInfoStruct*>(library.address(FF_GETINFO));
        const auto* extended = static_cast<const PluginExtendedInfoStruct*>(library.address(FF_GETEXTENDEDINFO));
        const std::string line = entryText(run.out, plugin);
        ASSERT_FALSE(line.empty()) << plugin << " missing from\n" << run.out;
        // At the header's ID column the entry must show the four bytes of PluginUniqueID followed
        // by a space.
        EXPECT_EQ(line.substr(idColumn, 5), std::string(info->PluginUniqueID, 4) + " ") << line;
        // The version shows as 3, a dot and the library's own minor number, with a space on each
        // side.
        EXPECT_NE(line.find(" 3." + std::to_string(extended->PluginMinorVersion) + " "), std::string::npos);
        EXPECT_NE(line.find(extended->Description), std::string::npos) << line;
        for (const Parameter& parameter : parametersOf(library)) {
            char text[64];
            // %g prints a default as the tool is expected to. A default of 0.6f, widened to double
            // as 0.60000002384, prints as 0.6 because %g keeps six significant digits.
            std::snprintf(text, sizeof text, "%s=%g", parameter.name.c_str(), double(parameter.defaultValue));
            EXPECT_NE(line.find(text), std::string::npos) << text << " not in " << line;
        }
    }
}

TEST(ToolList, ShowsWhatTheFolderHolds) {
    const TempFolder folder;
    linkPlugin("QivXFBlack1", folder.path());
    linkPlugin("QivXFBackTime1", folder.path());
    const ToolRun run = runTool({"list", "--plugins", folder.path()});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<std::string> table = entryLines(run.out);
    // A header and two entries sorted by name. QivXFBackTime1 comes before QivXFBlack1 because c
    // sorts before l.
    ASSERT_EQ(table.size(), 3u) << run.out;
    EXPECT_EQ(table[1].rfind("QivXFBackTime1 ", 0), 0u);
    EXPECT_EQ(table[2].rfind("QivXFBlack1 ", 0), 0u);
}

TEST(ToolSheet, RenderSheetHoldsEveryFrameLeftToRight) {
    const TempFolder folder;
    // One run writes both the four frames and the sheet, so each frame file can be looked for on
    // the sheet.
    const ToolRun run = runTool({"render", "QivXFInvFlash1", "--size", "31x17", "--steps", "4", "--frames",
                                 folder.path(), "--sheet", folder.file("sheet.png")});
    ASSERT_EQ(run.status, 0) << run.err;
    const Picture sheet = readTestPng(folder.file("sheet.png"), 3);
    ASSERT_FALSE(sheet.bytes.empty());
    int firstRow = -1;
    for (int index = 0; index < 4; ++index) {
        const Picture frame = readTestPng(frameFile(folder, "QivXFInvFlash1", index), 3);
        ASSERT_EQ(frame.width, 31);
        // rowWhereInside gives a negative row when the frame is not on the sheet. All four frames
        // must lie on the first frame's row.
        const int row = rowWhereInside(sheet, frame);
        EXPECT_GE(row, 0) << "frame " << index << " is not on the sheet";
        if (index == 0) firstRow = row;
        EXPECT_EQ(row, firstRow) << "frame " << index << " is not on the row of the others";
    }
    // Four frames side by side need at least four frame widths.
    EXPECT_GE(sheet.width, 4 * 31);
}

TEST(ToolSheet, OneRowPerPluginInTheFolder) {
    // The sheet goes to a second folder, so the plug-in folder holds only the two linked plug-ins.
    const TempFolder plugins;
    const TempFolder folder;
    linkPlugin("QivXFBlack1", plugins.path());
    linkPlugin("QivXFLight1", plugins.path());
    const ToolRun run = runTool({"sheet", "--plugins", plugins.path(), "--size", "24x14", "--steps", "3",
                                 "--sheet", folder.file("sheet.png")});
    ASSERT_EQ(run.status, 0) << run.err;
    const Picture sheet = readTestPng(folder.file("sheet.png"), 3);
    ASSERT_FALSE(sheet.bytes.empty());
    std::vector<int> rows;
    for (const char* plugin : {"QivXFBlack1", "QivXFLight1"}) {
        // Each plug-in is rendered alone at fader 0.5, which the test counts on being one of the
        // sheet's three steps.
        const ToolRun frames = runTool({"render", plugin, "--size", "24x14", "--fader", "0.5", "--frames",
                                        folder.path()});
        ASSERT_EQ(frames.status, 0) << frames.err;
        rows.push_back(rowWhereInside(sheet, readTestPng(frameFile(folder, plugin, 0), 3)));
        EXPECT_GE(rows.back(), 0) << plugin << " at Cross Fade 0.5 is not on the sheet";
    }
    // Black1 sorts before Light1, so its row must come first, with the smaller row number.
    EXPECT_LT(rows[0], rows[1]) << "rows are in name order";
}

// With fader 0 and 1 a plug-in shows its two inputs: the built-in pictures.
TEST(ToolPictures, BuiltInPicturesDifferAndAreColourful) {
    const TempFolder folder;
    // With no --from, --to or --size, the frames show the tool's own pictures at their default
    // size of 320 by 180.
    const ToolRun run = runTool({"render", "QivXFBlack1", "--fader", "0,1", "--frames", folder.path()});
    ASSERT_EQ(run.status, 0) << run.err;
    const Picture from = readTestPng(frameFile(folder, "QivXFBlack1", 0), 3);
    const Picture to = readTestPng(frameFile(folder, "QivXFBlack1", 1), 3);
    ASSERT_EQ(from.width, 320);
    ASSERT_EQ(from.height, 180);
    size_t differing = 0;
    for (size_t i = 0; i < from.bytes.size(); ++i) differing += from.bytes[i] != to.bytes[i];
    // More than half of all bytes must differ between the two pictures.
    EXPECT_GT(differing, from.bytes.size() / 2);
    for (const Picture* picture : {&from, &to}) {
        std::set<uint32_t> colours;
        for (int y = 0; y < picture->height; ++y) {
            for (int x = 0; x < picture->width; ++x) {
                const uint8_t* pixel = picture->pixel(x, y);
                // Each pixel is packed into one 24-bit key so the set counts distinct colours.
                // Each picture needs at least 64.
                colours.insert(uint32_t(pixel[0]) << 16 | uint32_t(pixel[1]) << 8 | pixel[2]);
            }
        }
        EXPECT_GE(colours.size(), 64u);
    }
}

}  // namespace

namespace {

std::set<std::string> filesIn(const std::string& folder) {
    std::set<std::string> names;
    // Only the names of the folder's direct entries, kept sorted, so two listings compare equal
    // whatever order the folder gives them.
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.insert(entry.path().filename());
    return names;
}

// A shorter run into the folder of a longer one would leave the longer
// run's last frames among the new ones.
TEST(ToolFrames, EarlierFramesAreRefusedOrReplaced) {
    const TempFolder folder;
    const std::string frames = folder.file("frames");
    const std::vector<std::string> render{"render", "QivXFBlack1", "--size", "8x6", "--frames", frames};
    // Each run gets a fresh copy of render, with its own step count and any extra options
    // appended.
    auto withSteps = [&](const char* steps, std::vector<std::string> more) {
        std::vector<std::string> arguments = render;
        arguments.insert(arguments.end(), {"--steps", steps});
        arguments.insert(arguments.end(), more.begin(), more.end());
        return runTool(arguments);
    };
    ASSERT_EQ(withSteps("5", {}).status, 0);
    // The notes file is not a numbered frame. It must neither count among the earlier frames nor
    // be removed, so the folder holds five frames plus it, six files.
    std::ofstream(folder.file("frames/QivXFBlack1-notes.png")).close();
    const std::set<std::string> five = filesIn(frames);
    ASSERT_EQ(five.size(), 6u);

    const ToolRun refused = withSteps("3", {});
    // Without --force, three steps over five earlier frames fail with status 1 and leave the
    // folder exactly as it was.
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err, "qivxf: \"" + frames + "\" holds 5 frames of QivXFBlack1 from an earlier run; "
                           "--force replaces them\n");
    EXPECT_EQ(filesIn(frames), five);

    // With --force the tool reports all five earlier frames as removed, including the three names
    // it then writes again. It leaves frames 000 to 002 and the notes file.
    const ToolRun replaced = withSteps("3", {"--force"});
    EXPECT_EQ(replaced.status, 0);
    EXPECT_EQ(replaced.err, "qivxf: removed 5 frames of QivXFBlack1 from an earlier run in \"" + frames + "\"\n");
    EXPECT_EQ(filesIn(frames), (std::set<std::string>{"QivXFBlack1-000.png", "QivXFBlack1-001.png",
                                                       "QivXFBlack1-002.png", "QivXFBlack1-notes.png"}));
}

}  // namespace

namespace {

// A one-pixel-row PNG of any colour type and bit depth, written without a
// gAMA or sRGB chunk, as many programs write them. 16-bit samples big-endian.
void writeRawPng(const std::string& path, int colourType, int bitDepth, int width,
                 const std::vector<uint8_t>& row) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    // No gAMA or sRGB chunk is set before png_write_info, so the file carries neither. The image
    // is always one row high, and row must hold its samples packed at the given depth, 16-bit ones
    // high byte first.
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, file);
    png_set_IHDR(png, info, png_uint_32(width), 1, bitDepth, colourType, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_row(png, row.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
}

// One case: a file of two pixels, the depth the tool is asked for, and the bytes expected back at
// fader 0, where the frame is the input.
struct SampleCase {
    const char* what;
    int colourType;
    int bitDepth;
    std::vector<uint8_t> row;       // the file's one row of two pixels
    const char* depth;              // --depth
    std::vector<uint8_t> expected;  // the two pixels of the frame at Cross Fade 0
};

void PrintTo(const SampleCase& c, std::ostream* os) { *os << c.what; }

class ToolSamples : public ::testing::TestWithParam<SampleCase> {};

// 16-bit samples drop to their high byte; alpha at 24 bits is composited
// over black in the file's own encoding, as image viewers show the file.
TEST_P(ToolSamples, AreReadAsViewersShowThem) {
    const SampleCase& c = GetParam();
    const TempFolder folder;
    // Two pixels wide, matching the two pixels that each case's row holds.
    writeRawPng(folder.file("in.png"), c.colourType, c.bitDepth, 2, c.row);
    const ToolRun run = runTool({"render", "QivXFBlack1", "--from", folder.file("in.png"), "--depth", c.depth,
                                 "--fader", "0", "--frames", folder.path()});
    ASSERT_EQ(run.status, 0) << run.err;
    // --depth 32 reads back four bytes per pixel; any other depth reads back three.
    const Picture frame = readTestPng(frameFile(folder, "QivXFBlack1", 0), std::string(c.depth) == "32" ? 4 : 3);
    EXPECT_EQ(frame.bytes, c.expected);
}

// Grey16 keeps the high bytes, 0x80 and 0xFF, spread over RGB. HalfGreen's green 255 at alpha 128
// over black gives 255 × 128 / 255 = 128, and the opaque pixel is unchanged. Rgba16's green 0xFFFF
// at alpha 0x8000 likewise gives 128. GreyAlpha's 200 at alpha 51 gives 40, and 90 at alpha 0
// gives black. At 32 bits alpha is kept and grey is spread over three samples.
INSTANTIATE_TEST_SUITE_P(
    Files, ToolSamples,
    ::testing::Values(
        SampleCase{"Grey16", PNG_COLOR_TYPE_GRAY, 16, {0x80, 0x80, 0xFF, 0x01}, "24",
                   {128, 128, 128, 255, 255, 255}},
        SampleCase{"Rgb16", PNG_COLOR_TYPE_RGB, 16, {0x80, 0x80, 0x40, 0x00, 0xFF, 0xFF, 0x00, 0xFF, 0x12, 0x34, 0xC0, 0xC0},
                   "24", {128, 64, 255, 0, 18, 192}},
        SampleCase{"HalfGreen", PNG_COLOR_TYPE_RGB_ALPHA, 8, {0, 255, 0, 128, 200, 100, 50, 255}, "24",
                   {0, 128, 0, 200, 100, 50}},
        SampleCase{"HalfGreenKeptAt32Bits", PNG_COLOR_TYPE_RGB_ALPHA, 8, {0, 255, 0, 128, 200, 100, 50, 255}, "32",
                   {0, 255, 0, 128, 200, 100, 50, 255}},
        SampleCase{"Rgba16", PNG_COLOR_TYPE_RGB_ALPHA, 16,
                   {0, 0, 0xFF, 0xFF, 0, 0, 0x80, 0x00, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0xFF, 0xFF}, "24",
                   {0, 128, 0, 128, 128, 128}},
        SampleCase{"GreyAlpha", PNG_COLOR_TYPE_GRAY_ALPHA, 8, {200, 51, 90, 0}, "24", {40, 40, 40, 0, 0, 0}},
        SampleCase{"GreyAlphaAt32Bits", PNG_COLOR_TYPE_GRAY_ALPHA, 8, {200, 51, 90, 0}, "32",
                   {200, 200, 200, 51, 90, 90, 90, 0}}),
    [](const ::testing::TestParamInfo<SampleCase>& info) { return std::string(info.param.what); });

}  // namespace

namespace {

// Asking for help or the version is no error, whatever the command.
TEST(ToolHelp, HelpAndVersionOfEveryCommand) {
    const ToolRun help = runTool({"--help"});
    ASSERT_EQ(help.status, 0);
    // Every help request must print exactly the --help output, which starts with the list
    // command's usage line. This holds even when options or a plug-in name come before the help
    // flag.
    EXPECT_EQ(help.out.rfind("usage: qivxf list", 0), 0u) << help.out;
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"render", "--help"}, {"render", "QivXFBlack1", "-h"}, {"list", "--help"},
          {"sheet", "--steps", "3", "--help"}, {"help"}}) {
        const ToolRun run = runTool(arguments);
        EXPECT_EQ(run.status, 0) << arguments[0] << ": " << run.err;
        EXPECT_EQ(run.out, help.out) << arguments[0];
        EXPECT_EQ(run.err, "");
    }
    const ToolRun version = runTool({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.err, "");
    const std::vector<std::string> versionLines = lines(version.out);
    ASSERT_EQ(versionLines.size(), 1u) << version.out;
    // The text after "qivxf " must be a non-empty run of digits and dots only.
    const std::string number = versionLines[0].substr(std::string("qivxf ").size());
    EXPECT_EQ(versionLines[0].rfind("qivxf ", 0), 0u);
    EXPECT_FALSE(number.empty());
    EXPECT_EQ(number.find_first_not_of("0123456789."), std::string::npos) << number;
}

// The table of every plug-in fits a terminal of 100 columns.
TEST(ToolList, FitsAHundredColumns) {
    const ToolRun run = runTool({"list"});
    ASSERT_EQ(run.status, 0) << run.err;
    // Continuation lines count too, not only the lines that start entries.
    for (const std::string& line : lines(run.out)) EXPECT_LE(line.size(), 100u) << line;
}

}  // namespace

namespace {

// Text as a sheet draws it at the scale of frames narrower than 320 pixels:
// light ink on the dark ground, with a pixel of ground around it and room
// for a character after it, so that it is not found inside a longer text.
Picture sheetText(const std::string& text) {
    constexpr uint8_t kGround = 24;
    // One pixel of ground before the text, the text at scale 1, then one glyph advance of ground
    // after it. The height adds one pixel above and one below the glyph.
    Picture picture(textWidth(text, 1) + 1 + kGlyphAdvance, kGlyphHeight + 2, 3, kGround);
    drawText(picture, 1, 1, text, 1, TextColour{230, 230, 230});
    return picture;
}

struct CaptionCase {
    const char* what;
    std::vector<std::string> options;
    std::string caption;
};

// The Default caption is the start of the Set caption. The ground sheetText leaves after its text
// is what keeps Default from being found on the Set sheet.
const std::vector<CaptionCase> kCaptions{
    {"Default", {}, "24-bit frames, two inputs"},
    {"Depth32", {"--depth", "32"}, "32-bit frames, two inputs"},
    {"Single", {"--single"}, "24-bit frames, one input (--single)"},
    {"Set", {"--set", "Grab Time=0.2"}, "24-bit frames, two inputs, Grab Time=0.2"},
};

// A sheet says how it was drawn: its own caption, and no other.
TEST(ToolSheet, SaysHowItWasDrawn) {
    // Each case draws its own sheet of QivXFBackTime1, named after the case. Every caption is
    // searched for on every sheet, and only the case's own may be found.
    const TempFolder folder;
    for (const CaptionCase& c : kCaptions) {
        std::vector<std::string> arguments{"render", "QivXFBackTime1", "--size", "32x18", "--steps", "2",
                                           "--sheet", folder.file(std::string(c.what) + ".png")};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        const ToolRun run = runTool(arguments);
        ASSERT_EQ(run.status, 0) << c.what << ": " << run.err;
        const Picture sheet = readTestPng(folder.file(std::string(c.what) + ".png"), 3);
        for (const CaptionCase& other : kCaptions) {
            EXPECT_EQ(rowWhereInside(sheet, sheetText(other.caption)) >= 0, other.caption == c.caption)
                << c.what << " and \"" << other.caption << "\"";
        }
    }
}

// A plug-in drawn with one input on a sheet of two says so beside its row.
TEST(ToolSheet, RowDrawnWithOneInputIsMarked) {
    const TempFolder plugins;
    const TempFolder folder;
    linkPlugin("QivXFBlack1", plugins.path());
    const std::vector<std::string> sheet{"sheet", "--plugins", plugins.path(), "--size", "32x18", "--steps", "3",
                                         "--sheet"};
    // arguments is rebuilt from sheet before each run, so each run gets only its own output file.
    std::vector<std::string> arguments = sheet;
    arguments.push_back(folder.file("black.png"));
    ASSERT_EQ(runTool(arguments).status, 0);
    // QivXFPieces1 joins only for the second sheet, so the first sheet, with QivXFBlack1 alone,
    // must carry no "one input" mark.
    linkPlugin("QivXFPieces1", plugins.path());
    arguments = sheet;
    arguments.push_back(folder.file("both.png"));
    ASSERT_EQ(runTool(arguments).status, 0);
    const Picture oneInput = sheetText("one input");
    EXPECT_LT(rowWhereInside(readTestPng(folder.file("black.png"), 3), oneInput), 0);
    const Picture both = readTestPng(folder.file("both.png"), 3);
    const int marked = rowWhereInside(both, oneInput);
    // A missing mark gives a negative row and fails this check too. It thus proves both that the
    // mark is there and that it lies below the row's name.
    EXPECT_GT(marked, rowWhereInside(both, sheetText("QivXFPieces1"))) << "below the name of its row";
}

// Many steps wrap into lines of a sheet of sensible width, in order.
TEST(ToolSheet, ManyStepsWrap) {
    const TempFolder folder;
    const ToolRun run = runTool({"render", "QivXFBlack1", "--size", "16x9", "--steps", "400", "--frames",
                                 folder.path(), "--sheet", folder.file("sheet.png")});
    ASSERT_EQ(run.status, 0) << run.err;
    const Picture sheet = readTestPng(folder.file("sheet.png"), 3);
    // 400 frames of 16 pixels would be 6400 pixels on one line, so a width of at most 4400 forces
    // wrapping. Frame 399 must then lie on a lower line than frame 0.
    EXPECT_LE(sheet.width, 4400);
    int previous = -1;
    for (int index : {0, 399}) {
        const int row = rowWhereInside(sheet, readTestPng(frameFile(folder, "QivXFBlack1", index), 3));
        EXPECT_GT(row, previous) << "frame " << index;
        previous = row;
    }
}

}  // namespace
