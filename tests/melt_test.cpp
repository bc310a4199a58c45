// The frei0r libraries in a real editor engine: MLT's melt mixes two PNG
// clips through a plug-in, and a frame from the middle of the mix must have,
// byte for byte, the colours of the same transition drawn through the
// FreeFrame library's plugMain, and be as opaque as the clips. melt renders a
// hard cut and still exits 0 when it cannot load a mixer, so only the pixels
// tell whether the plug-in ran.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/frei0r_host.h"
#include "tests/melt_run.h"
#include "tools/png_file.h"

namespace {

// Odd and not a multiple of 8 in both directions.
constexpr int kWidth = 69;
constexpr int kHeight = 45;
constexpr float kCrossFade = 0.4f;

// Two clips of six frames each, overlapping in a mix of four: frames 1 and 2
// of the output show clip A alone, 3 to 6 the mix, 7 and 8 clip B alone.
constexpr int kClipFrames = 6;
constexpr int kMixFrames = 4;
constexpr int kLastFrameOfA = kClipFrames - kMixFrames;
constexpr int kMiddleOfMix = kLastFrameOfA + kMixFrames / 2;
constexpr int kFirstFrameOfB = kLastFrameOfA + kMixFrames + 1;

// A frame-exact profile at the clips' size, so that nothing is scaled.
void writeProfile(const std::filesystem::path& path) {
    std::ofstream profile(path);
    profile << "description=QivXF test\nframe_rate_num=25\nframe_rate_den=1\n"
            << "width=" << kWidth << "\nheight=" << kHeight << "\nprogressive=1\n"
            << "sample_aspect_num=1\nsample_aspect_den=1\n"
            << "display_aspect_num=" << kWidth << "\ndisplay_aspect_den=" << kHeight << "\n"
            << "colorspace=709\n";
}

class MeltMix : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        const std::vector<std::string> built = builtPlugins();
        if (std::find(built.begin(), built.end(), GetParam()) == built.end()) {
            GTEST_SKIP() << GetParam() << " is not built yet";
        }
    }

    // Renders clip A mixed into clip B; returns melt's log.
    std::string renderMix() const {
        writeProfile(fFolder / "profile");
        std::ostringstream arguments;
        arguments << "-profile '" << (fFolder / "profile").string() << "' '" << (fFolder / "a.png").string()
                  << "' out=" << kClipFrames - 1 << " '" << (fFolder / "b.png").string()
                  << "' out=" << kClipFrames - 1 << " -mix " << kMixFrames << " -mixer frei0r."
                  << frei0rName(GetParam()) << " 'Cross Fade=" << kCrossFade << "'";
        return fFolder.render(arguments.str());
    }

    MeltFolder fFolder;
};

TEST_P(MeltMix, MiddleFrameIsTheFreeFrameTransition) {
    const Picture clipA = opaqueClip(kWidth, kHeight, 51);
    const Picture clipB = opaqueClip(kWidth, kHeight, 52);
    writePng((fFolder / "a.png").string(), clipA);
    writePng((fFolder / "b.png").string(), clipB);

    const std::string log = renderMix();
    ASSERT_TRUE(fFolder.hasFrame(8)) << log;
    // The clips themselves pass through the engine unchanged...
    const Picture beforeMix = fFolder.frame(kLastFrameOfA);
    ASSERT_EQ(beforeMix, clipA) << firstDifference(beforeMix, clipA) << "\n" << log;
    const Picture afterMix = fFolder.frame(kFirstFrameOfB);
    ASSERT_EQ(afterMix, clipB) << firstDifference(afterMix, clipB) << "\n" << log;

    // ...so the mix must be exactly the plug-in's picture.
    const PluginLibrary library(GetParam());
    const PluginInstance instance(library, kWidth, kHeight, 4);
    instance.set(0, kCrossFade);
    const Picture expected = instance.render(clipA, clipB);
    ASSERT_NE(expected, clipA);
    ASSERT_NE(expected, clipB);
    const Picture mixed = fFolder.frame(kMiddleOfMix);
    EXPECT_EQ(colours(mixed), colours(expected)) << firstDifference(colours(mixed), colours(expected)) << "\n"
                                                 << log;
    EXPECT_TRUE(everyPixelOpaque(mixed));
}

// Plug-ins whose picture depends on the current inputs and Cross Fade alone,
// so one frame of the engine's mix can be drawn again on its own.
INSTANTIATE_TEST_SUITE_P(Plugins, MeltMix,
                         ::testing::Values("QivXFBlack1", "QivXFCircle1", "QivXFLinesH1", "QivXFInvFlash1",
                                           "QivXFLight1"),
                         [](const auto& info) { return info.param; });

TEST(Melt, ListsEveryFrei0rLibraryAsATransition) {
    const std::string command = std::string("FREI0R_PATH='") + QIVXF_FREI0R_DIR +
                                "' '" + QIVXF_MELT + "' -query transitions 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string listing;
    char line[512];
    while (std::fgets(line, sizeof line, pipe) != nullptr) listing += line;
    ASSERT_EQ(pclose(pipe), 0);
    for (const std::string& name : builtPlugins()) {
        EXPECT_NE(listing.find("- frei0r." + frei0rName(name) + "\n"), std::string::npos) << name;
    }
}

}  // namespace
