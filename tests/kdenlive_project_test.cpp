// A project of the shape Kdenlive saves, rendered by MLT's melt: a background
// track, two clips on two tracks, each track composited over the ones below
// as Kdenlive does it, and a composition of a frei0r library between the two
// clips with "Cross Fade" keyframed from 0 to 1. The composition must animate:
// its first frame shows clip A, its last clip B, and every frame between has
// the colours of the FreeFrame library's picture at that position, opaque, so
// that the green background shows nowhere.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "tests/frei0r_host.h"
#include "tests/melt_run.h"
#include "tools/png_file.h"

namespace {

constexpr int kWidth = 69;
constexpr int kHeight = 45;

// At 25 frames a second: clip A on track 1 from frame 0, clip B on track 2
// from frame 4, each ten frames long; the composition lies on frames 4 to 9.
constexpr int kClipFrames = 10;
constexpr int kCompositionStart = 4;
constexpr int kCompositionFrames = 6;
constexpr int kFrameMilliseconds = 40;

// Kdenlive writes times as hh:mm:ss.mmm.
std::string timeOf(int frame) {
    const int milliseconds = frame * kFrameMilliseconds;
    char text[32];
    std::snprintf(text, sizeof text, "00:00:%02d.%03d", milliseconds / 1000, milliseconds % 1000);
    return text;
}

std::string projectXml(const MeltFolder& folder, const std::string& service, const std::string& crossFade) {
    const std::string clipOut = timeOf(kClipFrames - 1);
    const std::string end = timeOf(kCompositionStart + kClipFrames - 1);
    std::ostringstream xml;
    xml << R"(<?xml version='1.0' encoding='utf-8'?>
<mlt LC_NUMERIC="C" producer="main_bin" version="7.12.0">
 <profile description="QivXF test" width=")"
        << kWidth << R"(" height=")" << kHeight << R"(" progressive="1" sample_aspect_num="1" sample_aspect_den="1" display_aspect_num=")"
        << kWidth << R"(" display_aspect_den=")" << kHeight
        << R"(" frame_rate_num="25" frame_rate_den="1" colorspace="709"/>
 <producer id="producer0" in="00:00:00.000" out=")"
        << clipOut << R"(">
  <property name="length">)"
        << kClipFrames << R"(</property>
  <property name="resource">)"
        << (folder / "a.png").string() << R"(</property>
  <property name="mlt_service">qimage</property>
  <property name="kdenlive:id">2</property>
 </producer>
 <producer id="producer1" in="00:00:00.000" out=")"
        << clipOut << R"(">
  <property name="length">)"
        << kClipFrames << R"(</property>
  <property name="resource">)"
        << (folder / "b.png").string() << R"(</property>
  <property name="mlt_service">qimage</property>
  <property name="kdenlive:id">3</property>
 </producer>
 <playlist id="main_bin">
  <property name="kdenlive:docproperties.version">1.04</property>
  <property name="xml_retain">1</property>
  <entry producer="producer0" in="00:00:00.000" out=")"
        << clipOut << R"("/>
  <entry producer="producer1" in="00:00:00.000" out=")"
        << clipOut << R"("/>
 </playlist>
 <producer id="black_track" in="00:00:00.000" out=")"
        << end << R"(">
  <property name="length">2147483647</property>
  <property name="eof">continue</property>
  <property name="resource">0x00ff00ff</property>
  <property name="aspect_ratio">1</property>
  <property name="mlt_service">color</property>
  <property name="kdenlive:playlistid">black_track</property>
  <property name="mlt_image_format">rgba</property>
 </producer>
 <playlist id="playlist0">
  <entry producer="producer0" in="00:00:00.000" out=")"
        << clipOut << R"("/>
 </playlist>
 <playlist id="playlist1"/>
 <tractor id="tractor0" in="00:00:00.000" out=")"
        << clipOut << R"(">
  <track hide="audio" producer="playlist0"/>
  <track hide="audio" producer="playlist1"/>
 </tractor>
 <playlist id="playlist2">
  <blank length=")"
        << timeOf(kCompositionStart) << R"("/>
  <entry producer="producer1" in="00:00:00.000" out=")"
        << clipOut << R"("/>
 </playlist>
 <playlist id="playlist3"/>
 <tractor id="tractor1" in="00:00:00.000" out=")"
        << end << R"(">
  <track hide="audio" producer="playlist2"/>
  <track hide="audio" producer="playlist3"/>
 </tractor>
 <tractor id="tractor2" global_feed="1" in="00:00:00.000" out=")"
        << end << R"(">
  <track producer="black_track"/>
  <track producer="tractor0"/>
  <track producer="tractor1"/>
  <transition id="transition0">
   <property name="a_track">0</property>
   <property name="b_track">1</property>
   <property name="mlt_service">qtblend</property>
   <property name="kdenlive_id">qtblend</property>
   <property name="internal_added">237</property>
   <property name="always_active">1</property>
  </transition>
  <transition id="transition1">
   <property name="a_track">0</property>
   <property name="b_track">2</property>
   <property name="mlt_service">qtblend</property>
   <property name="kdenlive_id">qtblend</property>
   <property name="internal_added">237</property>
   <property name="always_active">1</property>
  </transition>
  <transition id="transition2" in=")"
        << timeOf(kCompositionStart) << R"(" out=")" << timeOf(kCompositionStart + kCompositionFrames - 1)
        << R"(">
   <property name="a_track">1</property>
   <property name="b_track">2</property>
   <property name="mlt_service">)"
        << service << R"(</property>
   <property name="kdenlive_id">)"
        << service << R"(</property>
   <property name="Cross Fade">)"
        << crossFade << R"(</property>
  </transition>
 </tractor>
</mlt>
)";
    return xml.str();
}

// The default of "Cross Fade" in the library's Kdenlive description, which
// Kdenlive gives a new composition.
std::string describedCrossFade(const std::string& pluginName) {
    std::ifstream file(std::string(QIVXF_KDENLIVE_DIR) + "/frei0r_" + frei0rName(pluginName) + ".xml");
    std::stringstream text;
    text << file.rdbuf();
    const std::regex crossFade(R"re(<parameter [^>]*name="Cross Fade"[^>]* default="([^"]*)")re");
    std::smatch match;
    const std::string description = text.str();
    return std::regex_search(description, match, crossFade) ? match[1].str() : "";
}

struct Keyframes {
    const char* what;
    bool fromDescription;  // else the keyframes a saved project holds
};

const Keyframes kKeyframes[] = {{"as a saved project holds them", false},
                                {"the description's default", true}};

class KdenliveProject : public ::testing::TestWithParam<std::tuple<std::string, Keyframes>> {};

TEST_P(KdenliveProject, CompositionAnimatesFromClipAToClipB) {
    const auto& [pluginName, keyframes] = GetParam();
    SCOPED_TRACE(keyframes.what);
    const std::string crossFade = keyframes.fromDescription
                                      ? describedCrossFade(pluginName)
                                      : timeOf(0) + "=0;" + timeOf(kCompositionFrames - 1) + "=1";
    ASSERT_FALSE(crossFade.empty());
    const MeltFolder folder;
    const Picture clipA = opaqueClip(kWidth, kHeight, 71);
    const Picture clipB = opaqueClip(kWidth, kHeight, 72);
    writePng((folder / "a.png").string(), clipA);
    writePng((folder / "b.png").string(), clipB);
    std::ofstream(folder / "project.mlt") << projectXml(folder, "frei0r." + frei0rName(pluginName), crossFade);

    const std::string log = folder.render("'" + (folder / "project.mlt").string() + "'");
    // Output frame n + 1 is timeline frame n.
    const int first = kCompositionStart + 1;
    const int last = kCompositionStart + kCompositionFrames;
    ASSERT_TRUE(folder.hasFrame(last + 1)) << log;
    EXPECT_EQ(folder.frame(first - 1), clipA) << "before the composition\n" << log;
    EXPECT_EQ(folder.frame(first), clipA) << "first frame of the composition\n" << log;
    EXPECT_EQ(folder.frame(last), clipB) << "last frame of the composition\n" << log;
    EXPECT_EQ(folder.frame(last + 1), clipB) << "after the composition\n" << log;

    const PluginLibrary library(pluginName);
    const PluginInstance instance(library, kWidth, kHeight, 4);
    for (int step = 1; step < kCompositionFrames - 1; ++step) {
        const float position = static_cast<float>(step) / (kCompositionFrames - 1);
        instance.set(0, position);
        const Picture expected = instance.render(clipA, clipB);
        const Picture drawn = folder.frame(first + step);
        EXPECT_EQ(colours(drawn), colours(expected))
            << "Cross Fade " << position << ": " << firstDifference(colours(drawn), colours(expected));
        EXPECT_TRUE(everyPixelOpaque(drawn)) << "Cross Fade " << position;
    }
}

// A fade through black, which FreeFrame draws transparent between the ends; a
// wipe; and one with Ping Pong and Reverse at their defaults.
INSTANTIATE_TEST_SUITE_P(Plugins, KdenliveProject,
                         ::testing::Combine(::testing::Values("QivXFBlack1", "QivXFCircle1", "QivXFLinesH1"),
                                            ::testing::ValuesIn(kKeyframes)),
                         [](const auto& info) {
                             return std::get<0>(info.param) +
                                    (std::get<1>(info.param).fromDescription ? "_DescribedDefault" : "_Saved");
                         });

}  // namespace
