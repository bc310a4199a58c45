// Framework internals: the transition position, display texts, clamping and
// the texts of the error messages (through a capturing sink).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "framework/message.h"
#include "framework/multiframe.h"
#include "framework/parameters.h"
#include "framework/pixels.h"
#include "framework/position.h"
#include "framework/render.h"
#include "tests/host.h"

namespace {

// ---- Transition position -------------------------------------------------

const uint8_t kInput0[1] = {0};
// Both inputs are one-byte buffers used only for their addresses: the tests compare fromImage and
// toImage by pointer to see which input took which role.
const uint8_t kInput1[1] = {1};

// One step of a fader script. The first three fields are fed in; position and exchanged are the
// outcome expected after all earlier steps of the same script.
struct FaderStep {
    float crossFade;
    float pingPong;
    float reverse;
    double position;  // expected
    bool exchanged;   // expected: input 1 is the from-image
};

// A single DirectionState lives across every step, so the direction found at a step depends on the
// Cross Fade values before it, and reordering a script changes its expectations. mixStep is
// checked as position * 255 truncated, e.g. 0.6f widens to 0.6000000238, times 255 is 153.000006,
// giving 153.
void runFader(const std::vector<FaderStep>& steps) {
    DirectionState state;
    for (size_t i = 0; i < steps.size(); ++i) {
        const FaderStep& step = steps[i];
        // The controls are rebuilt at each step with that step's Ping Pong and Reverse, but they
        // point at the same state.
        const DirectionControls controls{&state, step.pingPong, step.reverse};
        const ResolvedPosition t = resolvePosition(step.crossFade, kInput0, kInput1, &controls);
        SCOPED_TRACE("step " + std::to_string(i) + " at Cross Fade " + std::to_string(step.crossFade));
        EXPECT_DOUBLE_EQ(t.position, step.position);
        EXPECT_EQ(t.mixStep, int(step.position * 255.0));
        EXPECT_EQ(t.fromImage, step.exchanged ? kInput1 : kInput0);
        EXPECT_EQ(t.toImage, step.exchanged ? kInput0 : kInput1);
    }
}

// Expected positions start from the float widened to double, the exact value resolvePosition sees,
// so EXPECT_DOUBLE_EQ can compare exactly; decimal 0.2 would differ in the last bits.
double widened(float value) { return double(value); }

// blendByte computes the family's blend in 16 unsigned bits; every byte pair
// and weight must give a + floor((b - a) * weight / 256).
TEST(BlendByte, EqualsTheFamilyBlendForEveryBytePairAndWeight) {
    // Mismatches are counted rather than asserted one by one, so all 16.7 million cases report as
    // a single line. The floor matters for falling pairs: a = 1, b = 0, weight 1 gives
    // floor(-1/256) = -1, so the expected byte is 0, not 1.
    int differences = 0;
    for (int a = 0; a < 256; ++a) {
        for (int b = 0; b < 256; ++b) {
            for (int weight = 0; weight < 256; ++weight) {
                const int expected = a + static_cast<int>(std::floor((b - a) * weight / 256.0));
                differences += blendByte(a, b, weight) != expected;
            }
        }
    }
    EXPECT_EQ(differences, 0);
}

TEST(TransitionPosition, DirectionTableOverASequence) {
    runFader({
        {0.2f, 0, 0, widened(0.2f), false},          // rising: forwards
        {0.6f, 0, 0, widened(0.6f), false},
        {0.6f, 0, 0, widened(0.6f), false},          // resting after a rise
        {0.3f, 0, 0, 1 - widened(0.3f), true},       // falling: backwards, roles exchanged
        {0.3f, 0, 0, 1 - widened(0.3f), true},       // resting after a fall keeps backwards
        {0.4f, 0, 0, widened(0.4f), false},          // rising again
        {0.3f, 0, 1, 1 - (1 - widened(0.3f)), false},  // falling with Reverse: exchanges cancel
        {0.5f, 0, 1, 1 - widened(0.5f), true},       // rising with Reverse
        {0.5f, 0, 0.5f, widened(0.5f), false},       // Reverse exactly 0.5 is off
    });
}

// The Ping Pong steps do not replace the remembered 0.8, which is why the last step's 0.5 still
// counts as a fall.
TEST(TransitionPosition, PingPongOnRunsForwardsAndLeavesTheLastValue) {
    runFader({
        {0.8f, 0, 0, widened(0.8f), false},         // remembered: 0.8
        {0.3f, 1, 0, widened(0.3f), false},         // Ping Pong on: forwards whatever the movement
        {0.1f, 0.5f, 0, widened(0.1f), false},      // exactly 0.5 counts as on
        {0.1f, 1, 1, 1 - widened(0.1f), true},      // Reverse alone
        {0.5f, 0, 0, 1 - widened(0.5f), true},      // off again: 0.5 < 0.8 is a fall
    });
}

// Going from 1 to 0 is a fall, so the roles exchange and the position becomes 1 - 0: the step is
// 255 and input 0, now the to-image, fills the frame.
TEST(TransitionPosition, JumpFromOneToZeroShowsInputZero) {
    DirectionState state;
    const DirectionControls controls{&state, 0, 0};
    resolvePosition(1.0f, kInput0, kInput1, &controls);
    const ResolvedPosition t = resolvePosition(0.0f, kInput0, kInput1, &controls);
    EXPECT_EQ(t.mixStep, 255);
    EXPECT_TRUE(t.atEnd());
    EXPECT_EQ(t.toImage, kInput0);
}

// Without controls nothing is remembered or exchanged. 0.5 * 255 = 127.5 truncates to 127; 1/256
// gives 0.996, step 0; 254.9/255 gives 254.9, step 254, one short of the end.
TEST(TransitionPosition, WithoutDirectionStateThePositionIsCrossFade) {
    const ResolvedPosition t = resolvePosition(0.5f, kInput0, kInput1, nullptr);
    EXPECT_EQ(t.position, 0.5);
    EXPECT_EQ(t.mixStep, 127);
    EXPECT_EQ(t.fromImage, kInput0);
    EXPECT_TRUE(resolvePosition(1.0f / 256, kInput0, kInput1, nullptr).atStart());
    EXPECT_FALSE(resolvePosition(254.9f / 255, kInput0, kInput1, nullptr).atEnd());
}

// ---- Definitions ----------------------------------------------------------

void drawNothing(const FrameContext&) {}

// The fields are name, default, key and explanation, as the malformed cases below show by changing
// one of them at a time.
constexpr ParameterSpec kFader{"Cross Fade", 0.0f, "position", "fader"};
constexpr ParameterSpec kAmount{"Amount", 0.5f, "amount", "how much"};

// This is constexpr so that wellFormed can run in a static_assert. Only the first four characters
// of id are copied, plus a terminator, and count is passed apart from the two-entry list so that
// the two can disagree.
constexpr TransitionDefinition definitionWith(const char* name, const char* id, int count,
                                              ParameterSpec first, ParameterSpec second) {
    return {name, {id[0], id[1], id[2], id[3], '\0'}, 1, "test", count, {first, second},
            drawNothing, OutputUse::mayBeAnInput};
}

// Each case breaks one rule a host or a kernel relies on.
TEST(Definitions, MalformedOnesAreRefusedWhenCompiled) {
    // The baseline definition is accepted at compile time, so each case below differs from an
    // accepted definition in one argument only.
    static_assert(wellFormed(definitionWith("QivXFTest1", "abcd", 2, kFader, kAmount)));
    const struct {
        const char* what;
        TransitionDefinition definition;
    } cases[] = {
        {"name longer than 16", definitionWith("QivXFSeventeenCh1", "abcd", 2, kFader, kAmount)},
        {"fader not first", definitionWith("QivXFTest1", "abcd", 2, kAmount, kFader)},
        {"two parameters with one key", definitionWith("QivXFTest1", "abcd", 2, kFader, kFader)},
        {"count below the list", definitionWith("QivXFTest1", "abcd", 1, kFader, kAmount)},
        {"count above the list", definitionWith("QivXFTest1", "abcd", 3, kFader, kAmount)},
        {"no parameters", definitionWith("QivXFTest1", "abcd", 0, kFader, kAmount)},
        {"parameter name of 16", definitionWith("QivXFTest1", "abcd", 2, kFader,
                                                {"Sixteen Chars Nm", 0.0f, "k", "e"})},
        {"parameter without explanation", definitionWith("QivXFTest1", "abcd", 2, kFader,
                                                         {"Amount", 0.0f, "amount", nullptr})},
        {"ID of three", definitionWith("QivXFTest1", "abc\0", 2, kFader, kAmount)},
    };
    for (const auto& c : cases) EXPECT_FALSE(wellFormed(c.definition)) << c.what;
}

// ---- Parameters -----------------------------------------------------------

std::string displayOf(float value) {
    // The whole buffer is returned, padding after the terminator included, so the tests see the
    // blanks. The check asks that byte 15 be a blank or the terminator.
    char display[kDisplayBytes];
    formatDisplay(value, display);
    EXPECT_EQ(display[15] == ' ' || display[15] == '\0', true);
    return std::string(display, sizeof display);
}

TEST(Parameters, DisplayTextIsFixedNotationPaddedWithBlanks) {
    EXPECT_EQ(displayOf(0.25f), std::string("0.250000") + '\0' + "       ");
    EXPECT_EQ(displayOf(-0.25f), std::string("-0.250000") + '\0' + "      ");
    EXPECT_EQ(displayOf(0.23f), std::string("0.230000") + '\0' + "       ");
    // Fifteen characters plus the terminator fill all 16 bytes, leaving no padding.
    EXPECT_EQ(displayOf(12345678.0f), std::string("12345678.000000") + '\0');
}

// In fixed notation 1e8 would need 16 characters, one more than fits before the terminator, so the
// short form is used.
TEST(Parameters, DisplayTextTooLongForFixedNotationUsesShortForm) {
    EXPECT_EQ(displayOf(1e8f), std::string("1e+08") + '\0' + "          ");
    EXPECT_EQ(displayOf(-1e7f), std::string("-1e+07") + '\0' + "         ");
    EXPECT_EQ(displayOf(std::numeric_limits<float>::infinity()), std::string("inf") + '\0' + "            ");
}

// QivXFBlack1, linked in, has the one parameter Cross Fade.
TEST(Parameters, ClampingStoresValuesInsideTheUnitRange) {
    const struct {
        float value;
        float clamped;
    } cases[] = {{1.7f, 1.0f}, {-3.0f, 0.0f}, {std::nanf(""), 0.0f}, {0.4f, 0.4f}, {-0.0f, 0.0f}};
    // FrameGeometry's four values are passed as they stand; the parameter list comes from
    // kTransition.
    const auto instance = createTransitionInstance(kTransition, FrameGeometry{2, 2, 4, false});
    ASSERT_NE(instance, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        // The raw value is written straight into the stored array, so clampParameters meets it out
        // of range. NaN must come out as 0.
        instance->parameterValues[0] = c.value;
        clampParameters(*instance);
        EXPECT_EQ(instance->parameterValues[0], c.clamped);
    }
}

// ---- Messages --------------------------------------------------------------

std::vector<std::string> messages;

// The caption and the text are joined with ": ", the form the expected strings below are written
// in.
void captureMessage(const char* text, const char* caption) {
    messages.push_back(std::string(caption) + ": " + text);
}

class Messages : public ::testing::Test {
protected:
    // The previous sink is kept so that TearDown can put it back and later tests do not write into
    // this vector. The 4 x 2, 32-bit instance matches fPicture, so only the fields a test spoils
    // can make a call fail.
    void SetUp() override {
        messages.clear();
        fPrevious = setMessageSink(captureMessage);
        VideoInfoStruct video{4, 2, FF_DEPTH_32, 1};
        FFMixed input{};
        input.PointerValue = &video;
        fInstance = plugMain(FF_INSTANTIATE, input, nullptr).PointerValue;
    }
    void TearDown() override {
        plugMain(FF_DEINSTANTIATE, FFMixed{}, fInstance);
        setMessageSink(fPrevious);
    }
    // The pointer is wrapped in FFMixed and the answer read back as the unsigned code, FF_SUCCESS
    // or FF_FAIL.
    uint32_t call(uint32_t code, const void* input) {
        FFMixed value{};
        value.PointerValue = const_cast<void*>(input);
        return plugMain(code, value, fInstance).UIntValue;
    }

    void* fInstance = nullptr;
    MessageSink fPrevious = nullptr;
    Picture fPicture = randomPicture(4, 2, 4, 7);
};

TEST_F(Messages, MultiFrameCallWithoutRecord) {
    EXPECT_EQ(call(QIV_PROCESSFRAMEMULTI, nullptr), FF_FAIL);
    EXPECT_EQ(messages, std::vector<std::string>{"Qiv_Multi: Error: pFrameData == NULL"});
}

TEST_F(Messages, MultiFrameCallWithUnusableImages) {
    Picture wrongSize = randomPicture(2, 4, 4, 1);
    Picture wrongDepth = randomPicture(4, 2, 3, 1);
    FrameImage good = imageOf(fPicture);
    FrameImage noPixels = imageOf(fPicture);
    noPixels.fPixels = nullptr;
    FrameImage sized = imageOf(wrongSize);
    FrameImage depth = imageOf(wrongDepth);
    struct Case {
        const char* what;
        uint32_t inputs;
        FrameImage* first;
        FrameImage* second;
        uint32_t outputs;
        FrameImage* output;
    } cases[] = {
        {"no inputs", 0, &good, nullptr, 1, &good},
        {"no outputs", 1, &good, nullptr, 0, &good},
        {"output without pixels", 1, &good, nullptr, 1, &noPixels},
        {"null output record", 1, &good, nullptr, 1, nullptr},
        {"null input record", 1, nullptr, nullptr, 1, &good},
        {"second input missing", 2, &good, nullptr, 1, &good},
        {"second input of another size", 2, &good, &sized, 1, &good},
        {"input of another depth", 1, &depth, nullptr, 1, &good},
        {"output of another size", 1, &good, nullptr, 1, &sized},
    };
    // The messages are cleared at each case, so every case must give exactly one message, the same
    // one for all of them.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        messages.clear();
        // A zeroed record leaves every slot not set here null.
        MultiFrame frames{};
        frames.fNumInputs = c.inputs;
        frames.fInputs[0] = c.first;
        frames.fInputs[1] = c.second;
        frames.fNumOutputs = c.outputs;
        frames.fOutputs[0] = c.output;
        EXPECT_EQ(call(QIV_PROCESSFRAMEMULTI, &frames), FF_FAIL);
        EXPECT_EQ(messages, std::vector<std::string>{"Qiv_Multi: Error: No valid input data present"});
    }
}

// The calls report in order: one from processFrame, then three from processFrameCopy.
// rfind(prefix, 0) == 0 tests that a message starts with the prefix.
TEST_F(Messages, FrontEndsRefuseMissingFrames) {
    EXPECT_EQ(call(FF_PROCESSFRAME, nullptr), FF_FAIL);
    void* noInput[1] = {nullptr};
    ProcessFrameCopyStruct withoutInput{1, noInput, fPicture.data()};
    EXPECT_EQ(call(FF_PROCESSFRAMECOPY, &withoutInput), FF_FAIL);
    void* inputs[1] = {fPicture.data()};
    ProcessFrameCopyStruct withoutOutput{1, inputs, nullptr};
    EXPECT_EQ(call(FF_PROCESSFRAMECOPY, &withoutOutput), FF_FAIL);
    EXPECT_EQ(call(FF_PROCESSFRAMECOPY, nullptr), FF_FAIL);
    ASSERT_EQ(messages.size(), 4u);
    EXPECT_EQ(messages[0].rfind("processFrame Error: ", 0), 0u);
    for (size_t i = 1; i < 4; ++i) EXPECT_EQ(messages[i].rfind("processFrameCopy Error: ", 0), 0u);
}

// With a count of 0, the input pointer given is never used. The output is filled with 9 beforehand
// and compared with a fresh picture of 9, which shows that nothing was written, and no message is
// recorded.
TEST_F(Messages, NoInputFramesFailsSilently) {
    Picture output(4, 2, 4, 9);
    void* inputs[1] = {fPicture.data()};
    ProcessFrameCopyStruct record{0, inputs, output.data()};
    EXPECT_EQ(call(FF_PROCESSFRAMECOPY, &record), FF_FAIL);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(output, Picture(4, 2, 4, 9));
}

}  // namespace
