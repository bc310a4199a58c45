// Every built library, loaded with dlopen and driven through plugMain as a
// host does: identity, capabilities, parameters, instances, frame calls, errors.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tests/host.h"

namespace {

// One expected parameter: its exact name and the default that GETPARAMETERDEFAULT must return as a
// float, compared exactly.
struct ExpectedParam {
    const char* name;
    float defaultValue;
};

// What one library must report: its 4-character ID, its minor version, its description, its
// parameters in index order, and whether it draws through the multi-frame call.
struct ExpectedIdentity {
    const char* id;
    uint32_t minorVersion;
    const char* description;
    std::vector<ExpectedParam> params;
    bool standardType;  // code 15 answers 10, else -1
    bool multiFrameCall;
};

const char* const kLinesH =
    "2 input cross-fade transition; controllable amount of horizontal lines split and looped to "
    "left-right-left-right revealing other input";
const char* const kLinesV =
    "2 input cross-fade transition; controllable amount of vertical lines split and looped to "
    "up-down-up-down revealing other input";

// A name in a 16-byte field, NUL-padded, without a terminator when 16 long.
std::string field16(const std::string& text) {
    // Cut to 16 and padded with NULs: "Cross Fade" gains six NULs, and "QivXFRefraction1", exactly
    // 16 long, is kept with no terminator.
    std::string field = text.substr(0, 16);
    field.resize(16, '\0');
    return field;
}

std::vector<ExpectedParam> withDirection(std::vector<ExpectedParam> extra) {
    // The three shared parameters take indices 0 to 2 and extras start at 3, so "Nr Of Lines" of
    // QivXFLinesH1 sits at index 3, the same index the GStreamer test uses for nr-of-lines.
    std::vector<ExpectedParam> params{{"Cross Fade", 0}, {"Ping Pong", 1}, {"Reverse", 0}};
    params.insert(params.end(), extra.begin(), extra.end());
    return params;
}

const std::map<std::string, ExpectedIdentity>& expectedIdentities() {
    // Built once on first use and keyed by library name; every entry's first parameter is "Cross
    // Fade" with default 0, which later tests rely on when they expect 0 at index 0.
    static const std::map<std::string, ExpectedIdentity> table = {
        {"QivXFImages1", {"kq2n", 905, "2 input cross-fade transition; zoom in on one pixel, to reveal other input",
                          withDirection({{"Crop", 0}, {"Sin Mix", 0.1f}, {"Mix Sin Mix", 0}}), false, true}},
        {"QivXFPixels1", {"kq2l", 943, "2 input cross-fade transition; 'Pixels' (?) experimental - variation 1",
                          withDirection({{"Switch", 0}}), true, true}},
        {"QivXFCross1", {"kq30", 919, "2 input cross-fade transition; 'cross' wipe - variation 1",
                         withDirection({{"Scale", 0}}), true, true}},
        {"QivXFPixels2", {"kq2m", 955, "2 input cross-fade transition; 'Pixels' (?) experimental - variation 2",
                          withDirection({{"Switch", 0}}), true, true}},
        {"QivXFCross2", {"kq31", 916, "2 input cross-fade transition; 'cross' wipe - variation 2",
                         withDirection({{"Scale", 0}}), true, true}},
        {"QivXFRefraction1", {"kq2p", 937, "2 input cross-fade transition; 'Refraction' - experimental",
                              withDirection({{"Nr Of Pieces", 0.5f}, {"Perspective", 0}}), true, true}},
        {"QivXFBackTime1", {"kq2x", 956,
                            "2 input cross-fade transition, using a timebuffer going back, and then forward "
                            "while fading in other input, quite effectful",
                            {{"Cross Fade", 0}, {"Grab Time", 0.25f}}, true, true}},
        {"QivXFLinesH1", {"kq2u", 952, kLinesH, withDirection({{"Nr Of Lines", 0.23f}}), true, true}},
        {"QivXFNoise1", {"kq2y", 904, "2 input cross-fade transition; input 1 goes to 'tv noise' to input 2",
                         {{"Cross Fade", 0}, {"Noise Strength", 0}, {"Reverse Red", 0}, {"Reverse Green", 0},
                          {"Reverse Blue", 0}, {"Noise Size", 0}},
                         false, true}},
        {"QivXFLinesV1", {"kq2w", 948, kLinesV, withDirection({{"Nr Of Lines", 0.23f}}), true, true}},
        {"QivXFBarsV1", {"kq2k", 944, "2 input cross-fade transition; rotating vertical bars",
                         withDirection({{"Nr Of Bars", 0.25f}, {"Perspective", 0.2f}}), true, true}},
        {"QivXFBarsH1", {"kq2j", 940, "2 input cross-fade transition; rotating horizontal bars",
                         withDirection({{"Nr Of Bars", 0.25f}, {"Perspective", 0.2f}}), true, true}},
        {"QivXFScrollH1", {"kq2t", 946, kLinesH, withDirection({{"Nr Of Scrollers", 0.23f}}), true, true}},
        {"QivXFScrollV1", {"kq2v", 939, kLinesV, withDirection({{"Nr Of Scrollers", 0.23f}}), true, true}},
        {"QivXFStretchH1", {"kq2r", 938, "2 input cross-fade transition; one input is stretched ....",
                            withDirection({{"Nr Of Parts", 0}}), true, true}},
        {"QivXFCircle1", {"kq32", 949, "2 input cross-fade transition; circle wipe", withDirection({}), true, true}},
        {"QivXFPieces1", {"kq2q", 919,
                          "2 input cross-fade transition; input 1 split into large square pieces revealing "
                          "input 2 underneath",
                          withDirection({{"Scale Up 1", 0}, {"Piece Dist", 0}}), false, false}},
        {"QivXFScale1", {"kq2o", 899, "2 input cross-fade transition; scale up inputs while crossfading",
                         {{"Cross Fade", 0}}, false, true}},
        {"QivXFBlack1", {"kq2z", 895, "2 input cross-fade transition; fade to black, and then fade in other input",
                         {{"Cross Fade", 0}}, true, true}},
        {"QivXFStretchV1", {"kq2s", 948, "2 input cross-fade transition; one input is stretched vertical ....",
                            withDirection({{"Nr Of Parts", 0}}), true, true}},
        {"QivXFLight1", {"kq2c", 868,
                         "2 input cross-fade transition; flash towards brighter colors and back while crossfading",
                         {{"Cross Fade", 0}}, false, true}},
        {"QivXFInvFlash1", {"kq2d", 903, "2 input cross-fade transition; flash to inverse colors while crossfading",
                            {{"Cross Fade", 0}}, false, true}},
    };
    return table;
}

// Float answers travel as the bits of a 32-bit value; memcpy reinterprets them without breaking
// aliasing rules.
float asFloat(uint32_t bits) {
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

class EveryPlugin : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        fLibrary = std::make_unique<PluginLibrary>(GetParam());
        // fExpected points into the static table, so the pointer stays valid for the whole test.
        const auto found = expectedIdentities().find(GetParam());
        // An ASSERT failure in SetUp stops the test before its body runs, so the bodies may
        // dereference fExpected freely.
        ASSERT_NE(found, expectedIdentities().end()) << "no identity expected for " << GetParam();
        fExpected = &found->second;
    }
    uint32_t paramCount() const { return uint32_t(fExpected->params.size()); }

    std::unique_ptr<PluginLibrary> fLibrary;
    const ExpectedIdentity* fExpected = nullptr;
};

TEST_P(EveryPlugin, InformationRecords) {
    const auto* info = static_cast<const PluginInfoStruct*>(fLibrary->address(FF_GETINFO));
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->APIMajorVersion, 1u);
    EXPECT_EQ(info->APIMinorVersion, 0u);
    // The ID and the name are compared on fixed lengths of 4 and 16 bytes, because neither field
    // needs a terminator.
    EXPECT_EQ(std::string(info->PluginUniqueID, 4), fExpected->id);
    EXPECT_EQ(std::string(info->PluginName, 16), field16(GetParam()));
    EXPECT_EQ(info->PluginType, FF_EFFECT);

    const auto* extended = static_cast<const PluginExtendedInfoStruct*>(fLibrary->address(FF_GETEXTENDEDINFO));
    ASSERT_NE(extended, nullptr);
    EXPECT_EQ(extended->PluginMajorVersion, 3u);
    EXPECT_EQ(extended->PluginMinorVersion, fExpected->minorVersion);
    EXPECT_STREQ(extended->Description, fExpected->description);
    // rfind starting at position 0 can only match at the start, so this is a prefix check on the
    // About text.
    EXPECT_EQ(std::string(extended->About).rfind(GetParam() + " - Version 3.x", 0), 0u) << extended->About;
    EXPECT_EQ(extended->FreeFrameExtendedDataSize, 0u);
    EXPECT_EQ(extended->FreeFrameExtendedDataBlock, nullptr);
    // A second GETINFO call must hand back the very same address.
    EXPECT_EQ(fLibrary->address(FF_GETINFO), info) << "the record stays where it is";
}

TEST_P(EveryPlugin, CapabilitiesAndFixedAnswers) {
    // Answers for capability indices 0 to 21 in order; the loop checks each one, and indices past
    // the table must answer 0, not FF_FAIL.
    const std::vector<uint32_t> capabilities = {0, 1, 1, 1, 1, 0, 0, 0, 0, 0, 1, 1,
                                                0, 0, 0, 3, 1, 2, 65535, 65535, 65535, 65535};
    for (uint32_t index = 0; index < capabilities.size(); ++index) {
        EXPECT_EQ(fLibrary->call(FF_GETPLUGINCAPS, index), capabilities[index]) << "capability " << index;
    }
    EXPECT_EQ(fLibrary->call(FF_GETPLUGINCAPS, 22), 0u);
    EXPECT_EQ(fLibrary->call(FF_GETPLUGINCAPS, 0xFFFFFFFFu), 0u);
    EXPECT_EQ(fLibrary->call(FF_INITIALISE), FF_SUCCESS);
    EXPECT_EQ(fLibrary->call(FF_DEINITIALISE), FF_SUCCESS);
    // Unknown function codes answer FF_FAIL, unlike unknown capability indices.
    EXPECT_EQ(fLibrary->call(17), FF_FAIL);
    EXPECT_EQ(fLibrary->call(0xFFFFFFFFu), FF_FAIL);
    const uint32_t type = fExpected->standardType ? FF_TYPE_STANDARD : FF_FAIL;
    // The parameter type answer does not depend on the index: it is the same for 0 and 1, for one
    // past the last parameter, and for 99.
    for (uint32_t index : {0u, 1u, paramCount(), 99u}) {
        EXPECT_EQ(fLibrary->call(FF_GETPARAMETERTYPE, index), type) << "index " << index;
    }
}

TEST_P(EveryPlugin, ParameterNamesAndDefaults) {
    ASSERT_EQ(fLibrary->call(FF_GETNUMPARAMETERS), paramCount());
    for (uint32_t index = 0; index < paramCount(); ++index) {
        const ExpectedParam& param = fExpected->params[index];
        const char* name = static_cast<const char*>(fLibrary->address(FF_GETPARAMETERNAME, index));
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(std::string(name, 16), field16(param.name));
        // Defaults come back as float bits, so 0.23f must match bit for bit, not merely closely.
        EXPECT_EQ(asFloat(fLibrary->call(FF_GETPARAMETERDEFAULT, index)), param.defaultValue) << param.name;
    }
    // One past the last index fails for both the name and the default.
    EXPECT_EQ(fLibrary->call(FF_GETPARAMETERNAME, paramCount()), FF_FAIL);
    EXPECT_EQ(fLibrary->call(FF_GETPARAMETERDEFAULT, paramCount()), FF_FAIL);
}

TEST_P(EveryPlugin, InstanceStartsFromDefaultsAndKeepsValuesApart) {
    PluginInstance first(*fLibrary, 8, 6, 4);
    // The second instance differs in size and uses 3 bytes per pixel; its parameter 0 stays at the
    // default 0 while the first one's is set to 0.75, which shows that values are kept per
    // instance.
    PluginInstance second(*fLibrary, 5, 3, 3);
    for (uint32_t index = 0; index < paramCount(); ++index) {
        EXPECT_EQ(first.get(index), fExpected->params[index].defaultValue);
        char text[32];
        // The display text is expected in printf "%f" form, so a default of 0.23 shows as
        // "0.230000".
        std::snprintf(text, sizeof text, "%f", double(fExpected->params[index].defaultValue));
        EXPECT_EQ(first.display(index), text);
    }
    EXPECT_EQ(first.set(0, 0.75f), FF_SUCCESS);
    EXPECT_EQ(first.get(0), 0.75f);
    EXPECT_EQ(second.get(0), 0.0f);
}

TEST_P(EveryPlugin, ValuesAreStoredAsGivenAndClampedByTheNextFrame) {
    struct Case {
        float set;
        const char* shownBefore;
        float clamped;
        const char* shownAfter;
    } cases[] = {
        {1.5f, "1.500000", 1.0f, "1.000000"},
        {-0.25f, "-0.250000", 0.0f, "0.000000"},
        {std::nanf(""), nullptr, 0.0f, "0.000000"},
        {1e9f, "1e+09", 1.0f, "1.000000"},
    };
    // All cases run in order on one instance; each processed frame clamps the values before the
    // next case stores new ones.
    PluginInstance instance(*fLibrary, 6, 4, 4);
    Picture frame = randomPicture(6, 4, 4, 1);
    for (const Case& c : cases) {
        for (uint32_t index = 0; index < paramCount(); ++index) {
            SCOPED_TRACE("value " + std::to_string(c.set) + " at index " + std::to_string(index));
            ASSERT_EQ(instance.set(index, c.set), FF_SUCCESS);
            if (c.shownBefore != nullptr) {
                // Before any frame the raw value is kept, so get returns 1.5 and not 1.0.
                EXPECT_EQ(instance.get(index), c.set);
                EXPECT_EQ(instance.display(index), c.shownBefore);
            }
        }
        // Processing a frame is what clamps the values into the range 0 to 1; 1e9 becomes 1 and
        // -0.25 becomes 0.
        ASSERT_EQ(instance.processFrame(frame), FF_SUCCESS);
        for (uint32_t index = 0; index < paramCount(); ++index) {
            EXPECT_EQ(instance.get(index), c.clamped);
            EXPECT_EQ(instance.display(index), c.shownAfter);
        }
    }
}

TEST_P(EveryPlugin, IndicesPastTheEndAreRefused) {
    PluginInstance instance(*fLibrary, 4, 4, 3);
    // Index paramCount is one past the last one; every call with it fails, and the loop below
    // checks that no value was written.
    EXPECT_EQ(instance.set(paramCount(), 0.5f), FF_FAIL);
    EXPECT_EQ(fLibrary->call(FF_GETPARAMETER, paramCount(), instance.id()), FF_FAIL);
    EXPECT_EQ(fLibrary->call(FF_GETPARAMETERDISPLAY, paramCount(), instance.id()), FF_FAIL);
    // A null SetParameterStruct is refused rather than read.
    EXPECT_EQ(fLibrary->callPointer(FF_SETPARAMETER, nullptr, instance.id()), FF_FAIL);
    for (uint32_t index = 0; index < paramCount(); ++index) {
        EXPECT_EQ(instance.get(index), fExpected->params[index].defaultValue) << "nothing was stored";
    }
}

TEST_P(EveryPlugin, IndicesAreReadFromTheLow32BitsOnly) {
    if (sizeof(void*) == 4) GTEST_SKIP() << "no upper half on a 32-bit target";
    PluginInstance instance(*fLibrary, 4, 4, 4);
    FFMixed index{};
    // The upper half is set and the low half is 0, so a library that reads only the low 32 bits
    // sees index 0.
    index.PointerValue = reinterpret_cast<void*>(static_cast<uintptr_t>(0xDEADBEEF00000000ull));
    EXPECT_EQ(fLibrary->call(FF_GETPARAMETERNAME, index).PointerValue,
              fLibrary->address(FF_GETPARAMETERNAME, 0));
    // Parameter 0 defaults to 0.0, whose float bits are 0.
    EXPECT_EQ(fLibrary->call(FF_GETPARAMETER, index, instance.id()).UIntValue, 0u);
    // Only UIntValue is assigned and the upper half set above is left as it was; capability 2
    // answers 1 in the table above.
    index.UIntValue = 2;
    EXPECT_EQ(fLibrary->call(FF_GETPLUGINCAPS, index).UIntValue, 1u);
}

TEST_P(EveryPlugin, AnswersAreZeroExtended) {
    if (sizeof(void*) == 4) GTEST_SKIP() << "no upper half on a 32-bit target";
    FFMixed input{};
    // The whole pointer-sized answer is compared, so any bits above the 32-bit FF_FAIL value must
    // be zero.
    EXPECT_EQ(uintptr_t(fLibrary->call(17, input).PointerValue), uintptr_t{FF_FAIL});
    // Default 0.0 has all-zero bits, so the full word must be 0.
    EXPECT_EQ(uintptr_t(fLibrary->call(FF_GETPARAMETERDEFAULT, input).PointerValue), uintptr_t{0});
}

TEST_P(EveryPlugin, CallsWithoutALiveInstanceFail) {
    Picture frame = randomPicture(4, 4, 4, 2);
    const Picture before = frame;
    void* ended = nullptr;
    {
        PluginInstance instance(*fLibrary, 4, 4, 4);
        ended = instance.id();
    }
    int notAnInstance = 0;
    // Three ids that are not live instances: null, an instance already destroyed at the end of the
    // block above, and the address of a local int.
    for (void* id : {static_cast<void*>(nullptr), ended, static_cast<void*>(&notAnInstance)}) {
        for (uint32_t code : {FF_PROCESSFRAME, FF_PROCESSFRAMECOPY, QIV_PROCESSFRAMEMULTI}) {
            EXPECT_EQ(fLibrary->callPointer(code, frame.data(), id), FF_FAIL) << "code " << code;
        }
        EXPECT_EQ(fLibrary->call(FF_GETPARAMETER, 0, id), FF_FAIL);
        EXPECT_EQ(fLibrary->call(FF_GETPARAMETERDISPLAY, 0, id), FF_FAIL);
        SetParameterStruct record{0, {}};
        EXPECT_EQ(fLibrary->callPointer(FF_SETPARAMETER, &record, id), FF_FAIL);
        EXPECT_EQ(fLibrary->call(FF_DEINSTANTIATE, 0, id), FF_FAIL);
    }
    // None of the refused frame calls may have written into the frame.
    EXPECT_EQ(frame, before);
}

TEST_P(EveryPlugin, InstantiateRefusesFormatsItCannotServe) {
    struct Case {
        const char* what;
        VideoInfoStruct video;
    } cases[] = {
        {"16-bit", {8, 8, FF_DEPTH_16, 1}}, {"bit depth 3", {8, 8, 3, 1}}, {"width 0", {0, 8, FF_DEPTH_32, 1}},
        {"height 0", {8, 0, FF_DEPTH_24, 1}}, {"over 2^31 - 1 bytes", {65536, 8192, FF_DEPTH_32, 1}},
        {"sizes that wrap in 32 bits", {0x80000000u, 2, FF_DEPTH_32, 1}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fLibrary->callPointer(FF_INSTANTIATE, &c.video), FF_FAIL) << c.what;
    }
    // A null VideoInfoStruct fails instead of being read.
    EXPECT_EQ(fLibrary->callPointer(FF_INSTANTIATE, nullptr), FF_FAIL);
}

TEST_P(EveryPlugin, EndsOfTheFaderAreExactCopies) {
    // Both 24-bit and 32-bit layouts are checked with the same noise seeds.
    for (int bytesPerPixel : {3, 4}) {
        PluginInstance instance(*fLibrary, 7, 5, bytesPerPixel);
        const Picture from = randomPicture(7, 5, bytesPerPixel, 10);
        const Picture to = randomPicture(7, 5, bytesPerPixel, 11);
        Picture output(7, 5, bytesPerPixel);
        // A library without the multi-frame call must refuse it and leave the output at its zero
        // fill; with one input, even at fader 1, the frame comes back unchanged.
        if (!fExpected->multiFrameCall) {
            EXPECT_EQ(instance.processMulti(from, &to, output), FF_FAIL) << "no multi-frame call";
            EXPECT_EQ(output, Picture(7, 5, bytesPerPixel));
            instance.set(0, 1.0f);
            output = from;
            ASSERT_EQ(instance.processFrame(output), FF_SUCCESS);
            EXPECT_EQ(output, from) << "one input: both ends show it";
            continue;
        }
        // Parameter 0 is still at its default 0 here, so the output must equal the first input
        // exactly.
        EXPECT_EQ(instance.render(from, to), from);
        instance.set(0, 1.0f);
        EXPECT_EQ(instance.render(from, to), to);
        // 1/256 is the smallest step above 0 and must still give an exact copy of the first input.
        instance.set(0, 1.0f / 256);
        EXPECT_EQ(instance.render(from, to), from) << "mix step 0";
    }
}

TEST_P(EveryPlugin, FrontEndsCarryOneInputThrough) {
    PluginInstance instance(*fLibrary, 9, 4, 4);
    const Picture input = randomPicture(9, 4, 4, 3);
    Picture output = randomPicture(9, 4, 4, 4);
    instance.set(0, 1.0f);
    ASSERT_EQ(instance.processFrameCopy(input, output), FF_SUCCESS);
    EXPECT_EQ(output, input);
    // The second input pointer is null, so this succeeds only if the front end reads just the
    // first one.
    void* inputs[2] = {const_cast<uint8_t*>(input.bytes.data()), nullptr};
    ProcessFrameCopyStruct record{2, inputs, output.data()};
    EXPECT_EQ(fLibrary->callPointer(FF_PROCESSFRAMECOPY, &record, instance.id()), FF_SUCCESS)
        << "only the first input frame is read";
    // Zero input frames is refused, and the output must stay as it was.
    record.numInputFrames = 0;
    const Picture before = output;
    EXPECT_EQ(fLibrary->callPointer(FF_PROCESSFRAMECOPY, &record, instance.id()), FF_FAIL);
    EXPECT_EQ(output, before);
}

TEST_P(EveryPlugin, MultiFrameErrorsAreReportedOnStandardError) {
    if (!fExpected->multiFrameCall) GTEST_SKIP() << "no multi-frame call";
    PluginInstance instance(*fLibrary, 4, 4, 3);
    // The capture starts only after the instance exists, so only the two refused calls below can
    // write into it.
    StderrCapture capture;
    EXPECT_EQ(fLibrary->callPointer(QIV_PROCESSFRAMEMULTI, nullptr, instance.id()), FF_FAIL);
    MultiFrame empty{};
    EXPECT_EQ(instance.processMulti(empty), FF_FAIL);
    // The messages must appear in call order, each ending with a newline; text() also ends the
    // capture before the comparison.
    EXPECT_EQ(capture.text(),
              "Qiv_Multi: Error: pFrameData == NULL\nQiv_Multi: Error: No valid input data present\n");
}

TEST_P(EveryPlugin, ExportsPlugMainOnly) {
    const std::string command =
        std::string("nm -D --defined-only '") + QIVXF_PLUGIN_DIR + "/" + GetParam() + ".so'";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::vector<std::string> symbols;
    char line[512];
    while (std::fgets(line, sizeof line, pipe) != nullptr) {
        std::string text(line);
        // Each nm line ends in the symbol name: the text after the last space, without the
        // newline, so "0000000000001234 T plugMain\n" gives "plugMain".
        symbols.push_back(text.substr(text.find_last_of(' ') + 1, text.find('\n') - text.find_last_of(' ') - 1));
    }
    // pclose returning 0 means nm itself succeeded, so an empty symbol list cannot pass just
    // because nm failed.
    ASSERT_EQ(pclose(pipe), 0);
    EXPECT_EQ(symbols, std::vector<std::string>{"plugMain"});
}

// One test instance per library the build declares, named after the library.
INSTANTIATE_TEST_SUITE_P(Libraries, EveryPlugin, ::testing::ValuesIn(builtPlugins()),
                         [](const auto& info) { return info.param; });

TEST(Build, DeclaresOnlyPluginsOfTheFamily) {
    // Each built library needs exactly one entry in the table; without it EveryPlugin's SetUp
    // stops every test for that library.
    for (const std::string& name : builtPlugins()) EXPECT_EQ(expectedIdentities().count(name), 1u) << name;
}

}  // namespace
