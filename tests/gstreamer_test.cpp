// The frei0r libraries in GStreamer: its frei0r plug-in offers each library as
// an element frei0r-mixer-qivxf<name> with pads sink_0, sink_1 and src and a
// property per parameter. gst-launch-1.0 mixes two raw RGBA frames through it,
// and the frame it writes must have the colours of the FreeFrame library's
// picture for the same parameters, and be opaque like the inputs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "tests/frei0r_host.h"

namespace {

constexpr int kWidth = 69;
constexpr int kHeight = 45;

struct Setting {
    const char* property;  // GStreamer's name for the parameter
    int index;             // the parameter's index in the library
    float value;
};

struct Mix {
    const char* plugin;
    std::vector<Setting> settings;
};

const Mix kMixes[] = {
    {"QivXFBlack1", {{"cross-fade", 0, 0.4f}}},
    {"QivXFBlack1", {{"cross-fade", 0, 0.0f}}},
    {"QivXFBlack1", {{"cross-fade", 0, 1.0f}}},
    {"QivXFLinesH1", {{"cross-fade", 0, 0.63f}, {"nr-of-lines", 3, 0.5f}}},
    {"QivXFLinesH1", {{"cross-fade", 0, 0.3f}, {"reverse", 2, 1.0f}}},
};

// Each test runs with a registry of its own, so that the one of the user is
// neither read nor changed, and with this build's libraries ahead of the
// system's frei0r folders.
std::string environment(const TemporaryFolder& folder) {
    return "GST_REGISTRY='" + (folder / "registry.bin").string() + "' FREI0R_PATH='" + QIVXF_FREI0R_DIR +
           "' ";
}

// GStreamer names the element after the library file without its '_':
// frei0r-mixer-qivxfblack1 for qivxf_black1.so.
std::string elementName(const std::string& plugin) {
    std::string library = frei0rName(plugin);
    library.erase(library.find('_'), 1);
    return "frei0r-mixer-" + library;
}

int run(const std::string& command) { return std::system(command.c_str()); }

std::string readText(const std::filesystem::path& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

void writeRaw(const std::filesystem::path& path, const Picture& picture) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(picture.bytes.data()),
               static_cast<std::streamsize>(picture.bytes.size()));
}

Picture readRaw(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    Picture picture(kWidth, kHeight, 4);
    picture.bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return picture;
}

// One frame from a raw RGBA file, at this size.
std::string rawSource(const std::filesystem::path& path) {
    return "filesrc location='" + path.string() + "' blocksize=" + std::to_string(kWidth * kHeight * 4) +
           " ! rawvideoparse width=" + std::to_string(kWidth) + " height=" + std::to_string(kHeight) +
           " format=rgba framerate=25/1";
}

class GStreamer : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::string(QIVXF_GST_LAUNCH).empty() || std::string(QIVXF_GST_INSPECT).empty()) {
            GTEST_SKIP() << "gst-launch-1.0 is not installed (Debian: gstreamer1.0-tools)";
        }
        if (run(environment(fFolder) + "'" + QIVXF_GST_INSPECT + "' frei0r > /dev/null 2>&1") != 0) {
            GTEST_SKIP()
                << "GStreamer's frei0r elements are not installed (Debian: gstreamer1.0-plugins-bad)";
        }
    }

    TemporaryFolder fFolder;
};

class GStreamerMix : public GStreamer, public ::testing::WithParamInterface<Mix> {};

// "frei0r-mixer-qivxfblack1: QivXFBlack1" and so on, one line per library.
TEST_F(GStreamer, OffersAnElementPerLibrary) {
    const std::filesystem::path listing = fFolder / "listing";
    ASSERT_EQ(
        run(environment(fFolder) + "'" + QIVXF_GST_INSPECT + "' frei0r > '" + listing.string() + "' 2>&1"),
        0);
    const std::string text = readText(listing);
    for (const std::string& name : builtPlugins()) {
        EXPECT_NE(text.find(elementName(name) + ": " + name + "\n"), std::string::npos) << name << "\n"
                                                                                        << text;
    }
}

TEST_P(GStreamerMix, DrawsTheFreeFrameColoursOpaque) {
    const Mix& mix = GetParam();
    const std::string element = elementName(mix.plugin);
    const Picture first = opaqueClip(kWidth, kHeight, 81);
    const Picture second = opaqueClip(kWidth, kHeight, 82);
    writeRaw(fFolder / "a.rgba", first);
    writeRaw(fFolder / "b.rgba", second);

    std::string properties;
    for (const Setting& setting : mix.settings) {
        properties += std::string(" ") + setting.property + "=" + std::to_string(setting.value);
    }
    const std::string command = environment(fFolder) + "'" + QIVXF_GST_LAUNCH + "' -q " +
                                rawSource(fFolder / "a.rgba") + " ! mix.sink_0 " +
                                rawSource(fFolder / "b.rgba") + " ! mix.sink_1 " + element + " name=mix" +
                                properties + " ! filesink location='" + (fFolder / "out.rgba").string() +
                                "' > '" + (fFolder / "log").string() + "' 2>&1";
    const int status = run(command);
    const std::string log = command + "\n" + readText(fFolder / "log");
    ASSERT_EQ(status, 0) << log;
    const Picture drawn = readRaw(fFolder / "out.rgba");
    ASSERT_EQ(drawn.bytes.size(), first.bytes.size()) << log;

    const PluginLibrary library(mix.plugin);
    const PluginInstance instance(library, kWidth, kHeight, 4);
    for (const Setting& setting : mix.settings)
        instance.set(static_cast<uint32_t>(setting.index), setting.value);
    const Picture expected = instance.render(first, second);
    EXPECT_EQ(colours(drawn), colours(expected)) << firstDifference(colours(drawn), colours(expected)) << "\n"
                                                 << log;
    EXPECT_TRUE(everyPixelOpaque(drawn));
}

INSTANTIATE_TEST_SUITE_P(Mixes, GStreamerMix, ::testing::ValuesIn(kMixes), [](const auto& info) {
    return std::string(info.param.plugin) + "_" + std::to_string(info.index);
});

TEST(GStreamerElements, NamedAfterTheLibraries) {
    EXPECT_EQ(elementName("QivXFBlack1"), "frei0r-mixer-qivxfblack1");
    EXPECT_EQ(elementName("QivXFLinesH1"), "frei0r-mixer-qivxflinesh1");
}

}  // namespace
