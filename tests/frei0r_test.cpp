// Every frei0r library, loaded with dlopen and driven through its f0r_ entry
// points as an editor's engine does, against the plug-in's FreeFrame library:
// the same identity and parameters, and the same colours as its multi-frame
// call with input 1 as the from-image and input 2 as the to-image. Alpha and
// the bytes a kernel leaves unwritten are frei0r's own (frei0r_output_test.cpp).
//
// Each library draws from its own random generator, which starts from the same
// state when the library is loaded (every test runs in a process of its own).
// Where pictures are compared, both libraries get the same calls in the same
// order, so plug-ins that draw random numbers draw the same ones on both sides.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "tests/frei0r_host.h"

namespace {

constexpr int kFullRange = 4;  // bytes per pixel of frei0r frames

struct Size {
    int width;
    int height;
};

// 1 x 1, odd, not a multiple of 8, and a plain one.
const Size kSizes[] = {{1, 1}, {2, 3}, {7, 5}, {37, 23}, {64, 48}};

// Frames in a row on one instance, all parameters but Cross Fade at `others`.
struct Scenario {
    const char* what;
    float others;  // negative: the defaults stay
    std::vector<float> crossFades;
};

const Scenario kScenarios[] = {
    {"defaults", -1.0f, {0.0f, 0.37f, 0.5f, 1.0f, 0.004f}},
    {"Ping Pong off, fader rising then falling", 0.3f, {0.2f, 0.7f, 0.4f, 0.4f, 0.0f, 0.9f}},
    {"Reverse on", 0.8f, {0.1f, 0.6f, 1.0f, 0.25f}},
};

// QivXFPieces1 alone has no multi-frame call (function code 16).
bool hasMultiFrameCall(const std::string& name) { return name != "QivXFPieces1"; }

uint32_t parameterCount(const PluginLibrary& library) { return library.call(FF_GETNUMPARAMETERS); }

float parameterDefault(const PluginLibrary& library, uint32_t index) {
    const uint32_t bits = library.call(FF_GETPARAMETERDEFAULT, index);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

std::string parameterName(const PluginLibrary& library, uint32_t index) {
    return std::string(static_cast<const char*>(library.address(FF_GETPARAMETERNAME, index)), 16).c_str();
}

void setOthers(const Scenario& scenario, uint32_t count, const Frei0rInstance& frei0r,
               const PluginInstance& freeframe) {
    if (scenario.others < 0.0f) return;
    for (uint32_t i = 1; i < count; ++i) {
        frei0r.set(static_cast<int>(i), scenario.others);
        freeframe.set(i, scenario.others);
    }
}

class EveryFrei0rLibrary : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        fFreeframe = std::make_unique<PluginLibrary>(GetParam());
        fFrei0r = std::make_unique<Frei0rLibrary>(GetParam());
    }

    std::unique_ptr<PluginLibrary> fFreeframe;
    std::unique_ptr<Frei0rLibrary> fFrei0r;
};

TEST_P(EveryFrei0rLibrary, ExportsTheFrei0rFunctionsOnly) {
    const std::string command = "nm -D --defined-only '" + fFrei0r->path() + "'";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::vector<std::string> symbols;
    char line[512];
    while (std::fgets(line, sizeof line, pipe) != nullptr) {
        const std::string text(line);
        const size_t start = text.find_last_of(' ') + 1;
        symbols.push_back(text.substr(start, text.find('\n') - start));
    }
    ASSERT_EQ(pclose(pipe), 0);
    const std::vector<std::string> expected{"f0r_construct",       "f0r_deinit",          "f0r_destruct",
                                            "f0r_get_param_info",  "f0r_get_param_value", "f0r_get_plugin_info",
                                            "f0r_init",            "f0r_set_param_value", "f0r_update",
                                            "f0r_update2"};
    EXPECT_EQ(symbols, expected);
}

TEST_P(EveryFrei0rLibrary, DescribesItselfAsTheFreeFrameLibraryDoes) {
    const frei0r::PluginInfo info = fFrei0r->info();
    const auto* identity = static_cast<const PluginInfoStruct*>(fFreeframe->address(FF_GETINFO));
    const auto* extended = static_cast<const PluginExtendedInfoStruct*>(fFreeframe->address(FF_GETEXTENDEDINFO));
    EXPECT_EQ(info.name, std::string(std::string(identity->PluginName, 16).c_str()));
    EXPECT_EQ(info.plugin_type, frei0r::kPluginTypeMixer2);
    EXPECT_EQ(info.color_model, frei0r::kColorModelRgba8888);
    EXPECT_EQ(info.frei0r_version, frei0r::kMajorVersion);
    EXPECT_EQ(info.major_version, 3);
    EXPECT_EQ(static_cast<uint32_t>(info.minor_version), extended->PluginMinorVersion);
    EXPECT_STREQ(info.explanation, extended->Description);
    EXPECT_NE(info.author, nullptr);
    EXPECT_EQ(static_cast<uint32_t>(info.num_params), parameterCount(*fFreeframe));
}

TEST_P(EveryFrei0rLibrary, ParametersAreExplainedDoublesWithTheFreeFrameNamesAndDefaults) {
    Frei0rInstance instance(*fFrei0r, 8, 6);
    for (uint32_t i = 0; i < parameterCount(*fFreeframe); ++i) {
        const frei0r::ParamInfo info = fFrei0r->paramInfo(static_cast<int>(i));
        EXPECT_EQ(info.name, parameterName(*fFreeframe, i)) << i;
        EXPECT_EQ(info.type, frei0r::kParamDouble) << i;
        ASSERT_NE(info.explanation, nullptr) << i;
        EXPECT_GT(std::strlen(info.explanation), 10u) << i;
        EXPECT_EQ(instance.get(static_cast<int>(i)), double{parameterDefault(*fFreeframe, i)}) << i;
    }
}

TEST_P(EveryFrei0rLibrary, ParameterIndicesOutsideTheTableAreIgnored) {
    Frei0rInstance instance(*fFrei0r, 8, 6);
    const int count = static_cast<int>(parameterCount(*fFreeframe));
    for (const int index : {-1, count, 1000}) {
        const frei0r::ParamInfo info = fFrei0r->paramInfo(index);
        EXPECT_EQ(info.name, nullptr) << index;
        instance.set(index, 0.5);
        EXPECT_EQ(instance.get(index), -1.0) << index;  // the host's value stays untouched
    }
}

TEST_P(EveryFrei0rLibrary, ParameterValuesReadBackAsSet) {
    Frei0rInstance instance(*fFrei0r, 8, 6);
    const int count = static_cast<int>(parameterCount(*fFreeframe));
    for (int i = 0; i < count; ++i) instance.set(i, 0.125 * (i + 1));
    for (int i = 0; i < count; ++i) EXPECT_EQ(instance.get(i), 0.125 * (i + 1)) << i;
}

TEST_P(EveryFrei0rLibrary, EndsShowInputOneThenInputTwo) {
    const Picture first = randomPicture(37, 23, kFullRange, 1);
    const Picture second = randomPicture(37, 23, kFullRange, 2);
    Frei0rInstance instance(*fFrei0r, 37, 23);
    Picture output(37, 23, kFullRange);
    instance.update2(first, second, output);
    EXPECT_EQ(output, first) << firstDifference(output, first);
    instance.set(0, 1.0);
    instance.update2(first, second, output);
    EXPECT_EQ(output, second) << firstDifference(output, second);
}

// Engines may animate beyond the range; even doubles no float holds.
TEST_P(EveryFrei0rLibrary, CrossFadeOutsideZeroToOneIsClamped) {
    const Picture first = randomPicture(9, 7, kFullRange, 3);
    const Picture second = randomPicture(9, 7, kFullRange, 4);
    const struct {
        double crossFade;
        const Picture& shown;
    } cases[] = {{7.5, second}, {1e300, second}, {-1e300, first}, {std::nan(""), first}, {-0.2, first}};
    for (const auto& check : cases) {
        Frei0rInstance instance(*fFrei0r, 9, 7);
        Picture output(9, 7, kFullRange);
        instance.set(0, check.crossFade);
        instance.update2(first, second, output);
        EXPECT_EQ(output, check.shown) << check.crossFade << ": " << firstDifference(output, check.shown);
    }
}

TEST_P(EveryFrei0rLibrary, Update2DrawsWhatTheMultiFrameCallDraws) {
    if (!hasMultiFrameCall(GetParam())) GTEST_SKIP() << "the FreeFrame library has no multi-frame call";
    const uint32_t count = parameterCount(*fFreeframe);
    for (const Size size : kSizes) {
        const Picture first = randomPicture(size.width, size.height, kFullRange, 11);
        const Picture second = randomPicture(size.width, size.height, kFullRange, 12);
        for (const Scenario& scenario : kScenarios) {
            Frei0rInstance frei0r(*fFrei0r, size.width, size.height);
            PluginInstance freeframe(*fFreeframe, size.width, size.height, kFullRange);
            setOthers(scenario, count, frei0r, freeframe);
            Picture actual(size.width, size.height, kFullRange);
            for (const float crossFade : scenario.crossFades) {
                frei0r.set(0, crossFade);
                freeframe.set(0, crossFade);
                frei0r.update2(first, second, actual);
                // Bytes a kernel leaves unwritten keep the from-image, input 1
                // here: QivXFBackTime1, the one such kernel, has no direction.
                Picture expected = first;
                ASSERT_EQ(freeframe.processMulti(first, &second, expected), FF_SUCCESS);
                ASSERT_EQ(colours(actual), colours(expected)) << size.width << "x" << size.height << ", " << scenario.what
                                            << ", Cross Fade " << crossFade << ": "
                                            << firstDifference(colours(actual), colours(expected));
            }
        }
    }
}

// Without a second input (a filter-style call) both roles are the one input,
// as with the FreeFrame frame calls.
TEST_P(EveryFrei0rLibrary, UpdateWithOneInputDrawsWhatProcessFrameCopyDraws) {
    const Size size{37, 23};
    const Picture input = randomPicture(size.width, size.height, kFullRange, 21);
    Frei0rInstance frei0r(*fFrei0r, size.width, size.height);
    PluginInstance freeframe(*fFreeframe, size.width, size.height, kFullRange);
    for (const float crossFade : {0.0f, 0.3f, 0.81f, 1.0f}) {
        frei0r.set(0, crossFade);
        freeframe.set(0, crossFade);
        Picture actual(size.width, size.height, kFullRange);
        Picture expected = input;  // as the in-place processFrame leaves unwritten bytes
        frei0r.update(input, actual);
        ASSERT_EQ(freeframe.processFrameCopy(input, expected), FF_SUCCESS);
        EXPECT_EQ(colours(actual), colours(expected))
            << "Cross Fade " << crossFade << ": " << firstDifference(colours(actual), colours(expected));
    }
}

// Engines may hand one buffer as an input and as the output. Bytes a kernel
// leaves unwritten (QivXFBackTime1's last row at odd heights) hold the
// from-image, input 1, whichever input the output shares.
TEST_P(EveryFrei0rLibrary, OutputMayBeAnInput) {
    const Size size{37, 23};
    const Picture first = randomPicture(size.width, size.height, kFullRange, 31);
    const Picture second = randomPicture(size.width, size.height, kFullRange, 32);
    for (const bool sharesFirst : {true, false}) {
        Picture shared = sharesFirst ? first : second;
        Frei0rInstance inPlace(*fFrei0r, size.width, size.height);
        inPlace.set(0, 0.45);
        inPlace.update2(sharesFirst ? shared : first, sharesFirst ? second : shared, shared);

        Picture expected = first;
        if (hasMultiFrameCall(GetParam())) {
            PluginInstance separate(*fFreeframe, size.width, size.height, kFullRange);
            separate.set(0, 0.45f);
            ASSERT_EQ(separate.processMulti(first, &second, expected), FF_SUCCESS);
        } else {
            Frei0rInstance separate(*fFrei0r, size.width, size.height);
            separate.set(0, 0.45);
            separate.update2(first, second, expected);
        }
        EXPECT_EQ(colours(shared), colours(expected))
            << (sharesFirst ? "input 1: " : "input 2: ") << firstDifference(colours(shared), colours(expected));
    }
}

INSTANTIATE_TEST_SUITE_P(Libraries, EveryFrei0rLibrary, ::testing::ValuesIn(builtPlugins()),
                         [](const auto& info) { return info.param; });

TEST(Frei0rLibrary, RefusesFramesWithoutPixels) {
    const Frei0rLibrary library(builtPlugins().front());
    EXPECT_EQ(library.construct(0, 5), nullptr);
    EXPECT_EQ(library.construct(5, 0), nullptr);
}

TEST(Frei0rLibrary, NamesFollowThePluginNames) {
    EXPECT_EQ(frei0rName("QivXFBlack1"), "qivxf_black1");
    EXPECT_EQ(frei0rName("QivXFRefraction1"), "qivxf_refraction1");
}

// FreeFrame hosts on Windows pass BGR(A) pixels, and the noise kernel takes
// "Reverse Red" for byte 2. In RGBA red is byte 0, so each frei0r name must
// reach the slot that acts on its colour's byte.
TEST(Frei0rNoise, ReverseRedAndBlueActOnTheirOwnRgbaBytes) {
    const std::vector<std::string> built = builtPlugins();
    if (std::find(built.begin(), built.end(), "QivXFNoise1") == built.end()) GTEST_SKIP() << "QivXFNoise1 not built";
    const PluginLibrary freeframeLibrary("QivXFNoise1");
    const Frei0rLibrary frei0rLibrary("QivXFNoise1");
    const Size size{19, 13};
    const Picture first = randomPicture(size.width, size.height, kFullRange, 41);
    const Picture second = randomPicture(size.width, size.height, kFullRange, 42);
    constexpr int kNoiseStrength = 1, kReverseRed = 2, kReverseGreen = 3, kReverseBlue = 4;
    Frei0rInstance frei0r(frei0rLibrary, size.width, size.height);
    PluginInstance freeframe(freeframeLibrary, size.width, size.height, kFullRange);
    // Flat snow, so that each channel's weight shows plainly.
    frei0r.set(kNoiseStrength, 1.0);
    freeframe.set(kNoiseStrength, 1.0f);
    frei0r.set(kReverseRed, 1.0);
    frei0r.set(kReverseGreen, 0.5);
    frei0r.set(kReverseBlue, 0.0);
    freeframe.set(kReverseBlue, 1.0f);  // byte 0, red in RGBA
    freeframe.set(kReverseGreen, 0.5f);
    freeframe.set(kReverseRed, 0.0f);  // byte 2, blue in RGBA
    frei0r.set(0, 0.5);
    freeframe.set(0, 0.5f);
    Picture actual(size.width, size.height, kFullRange);
    Picture expected(size.width, size.height, kFullRange);
    frei0r.update2(first, second, actual);
    ASSERT_EQ(freeframe.processMulti(first, &second, expected), FF_SUCCESS);
    EXPECT_EQ(colours(actual), colours(expected)) << firstDifference(colours(actual), colours(expected));
    EXPECT_EQ(frei0r.get(kReverseRed), 1.0);
    EXPECT_EQ(frei0r.get(kReverseBlue), 0.0);
}

}  // namespace
