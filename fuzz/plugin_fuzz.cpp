// libFuzzer target: drives one plug-in library, named by QIVXF_FUZZ_PLUGIN,
// through plugMain the way a careless or hostile host might. Each input is a
// short program of calls: arbitrary function codes, indices, instance
// identifiers and parameter values (NaN, infinities, huge numbers), video
// formats, and frame records whose counts, geometry, bytes per pixel and null
// pointers are arbitrary. Every buffer a record points to is a real heap
// block of exactly the size the record claims, so AddressSanitizer sees any
// access the plug-in makes outside what the host handed over.
#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "tests/host.h"

namespace {

// Frame sides stay small so that one program runs in milliseconds; formats
// too big to be accepted at all are still passed at their full size.
constexpr uint32_t kMaxSide = 96;
constexpr int kMaxCalls = 40;
constexpr size_t kMaxInstances = 3;

const PluginLibrary* library = nullptr;

// Stops the run with a crash the fuzzer records, for answers no host may get.
void require(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "plugin_fuzz: %s\n", what);
    std::abort();
}

struct LiveInstance {
    void* id;
    int width;
    int height;
    int bytesPerPixel;
    size_t frameBytes() const { return size_t(width) * size_t(height) * size_t(bytesPerPixel); }
};

// Everything one program allocated; released when the program ends.
class Session {
public:
    explicit Session(FuzzedDataProvider& input) : in(input) {}
    ~Session();

    FuzzedDataProvider& in;
    std::vector<LiveInstance> live;
    std::vector<void*> ended;

    // A zero-filled heap block of exactly `bytes` bytes (a zero-size block for 0).
    uint8_t* block(size_t bytes);
    // A block of pixels, patterned so that inputs differ from each other.
    uint8_t* pixels(size_t bytes);
    template <class Record>
    Record* record() {
        return reinterpret_cast<Record*>(block(sizeof(Record)));
    }

private:
    std::vector<std::unique_ptr<uint8_t[]>> fBlocks;
};

Session::~Session() {
    for (const LiveInstance& instance : live) library->call(FF_DEINSTANTIATE, 0, instance.id);
}

uint8_t* Session::block(size_t bytes) {
    fBlocks.emplace_back(new uint8_t[bytes]());
    return fBlocks.back().get();
}

uint8_t* Session::pixels(size_t bytes) {
    uint8_t* start = block(bytes);
    const auto seed = in.ConsumeIntegral<uint8_t>();
    for (size_t k = 0; k < bytes; ++k) start[k] = static_cast<uint8_t>(k * 131 + seed * (k >> 7));
    return start;
}

// True for about one call in sixteen: a null record or buffer.
bool rarely(FuzzedDataProvider& in) { return in.ConsumeIntegralInRange(0, 15) == 15; }

// An image count: mostly near `usual`, sometimes any 32-bit value.
uint32_t count(FuzzedDataProvider& in, uint32_t usual) {
    if (in.ConsumeIntegralInRange(0, 7) == 7) return in.ConsumeIntegral<uint32_t>();
    return in.ConsumeIntegralInRange<uint32_t>(0, 3) ^ usual;
}

// Floats a host may send: the awkward ones by name, or any bit pattern.
float parameterValue(FuzzedDataProvider& in) {
    constexpr float kNamed[] = {
        0.0f, 1.0f, 0.5f, -0.0f, 0.49999997f, 1.0000001f, -1.0f, 2.0f,
        std::numeric_limits<float>::quiet_NaN(), -std::numeric_limits<float>::quiet_NaN(),
        std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
        std::numeric_limits<float>::max(), std::numeric_limits<float>::lowest(),
        std::numeric_limits<float>::denorm_min(), 1e8f, -1e7f, 1.0f / 255.0f, 254.5f / 255.0f,
    };
    if (in.ConsumeBool()) {
        uint32_t bits = in.ConsumeIntegral<uint32_t>();
        float value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    return kNamed[in.ConsumeIntegralInRange<size_t>(0, std::size(kNamed) - 1)];
}

const LiveInstance* liveWithId(const Session& session, const void* id) {
    for (const LiveInstance& instance : session.live) {
        if (instance.id == id) return &instance;
    }
    return nullptr;
}

void* anyIdentifier(Session& session) {
    FuzzedDataProvider& in = session.in;
    switch (in.ConsumeIntegralInRange(0, 5)) {
        case 3:
            return nullptr;
        case 4:
            if (session.ended.empty()) return nullptr;
            return session.ended[in.ConsumeIntegralInRange<size_t>(0, session.ended.size() - 1)];
        case 5:
            return reinterpret_cast<void*>(in.ConsumeIntegral<uintptr_t>());
        default:
            if (session.live.empty()) return nullptr;
            return session.live[in.ConsumeIntegralInRange<size_t>(0, session.live.size() - 1)].id;
    }
}

// The instance argument: mostly a live one, sometimes null, an ended one or
// an address that was never handed out (never dereferenced by a host-safe
// plug-in, so any value will do). `chosen` is the live instance it names,
// if any: an ended instance's address may have been handed out again.
void* instanceArgument(Session& session, const LiveInstance** chosen) {
    void* id = anyIdentifier(session);
    *chosen = liveWithId(session, id);
    return id;
}

// A format with sides up to kMaxSide, or any values at all as long as the
// frame would be too big to accept (those must be refused, not allocated).
VideoInfoStruct videoFormat(FuzzedDataProvider& in) {
    VideoInfoStruct video{};
    if (in.ConsumeBool()) {
        video.frameWidth = in.ConsumeIntegral<uint32_t>();
        video.frameHeight = in.ConsumeIntegral<uint32_t>();
        video.bitDepth = in.ConsumeIntegral<uint32_t>();
        const uint64_t smallestFrame = uint64_t{video.frameWidth} * video.frameHeight * 3;
        if (smallestFrame <= 0x7FFFFFFF) {
            video.frameWidth %= kMaxSide + 1;
            video.frameHeight %= kMaxSide + 1;
        }
    } else {
        video.frameWidth = in.ConsumeIntegralInRange<uint32_t>(1, kMaxSide);
        video.frameHeight = in.ConsumeIntegralInRange<uint32_t>(1, kMaxSide);
        video.bitDepth = in.ConsumeIntegralInRange<uint32_t>(FF_DEPTH_24, FF_DEPTH_32);
    }
    video.orientation = in.ConsumeIntegral<uint32_t>();
    return video;
}

bool acceptable(const VideoInfoStruct& video) {
    const bool depthKnown = video.bitDepth == FF_DEPTH_24 || video.bitDepth == FF_DEPTH_32;
    const uint64_t pixels = uint64_t{video.frameWidth} * video.frameHeight;
    return depthKnown && pixels != 0 && pixels <= uint64_t{kMaxSide} * kMaxSide;
}

void instantiate(Session& session) {
    const VideoInfoStruct video = videoFormat(session.in);
    VideoInfoStruct* record = rarely(session.in) ? nullptr : session.record<VideoInfoStruct>();
    if (record != nullptr) *record = video;
    FFMixed input{};
    input.PointerValue = record;
    const FFMixed answer = library->call(FF_INSTANTIATE, input, nullptr);
    const bool refused = answer.UIntValue == FF_FAIL;
    if (record == nullptr || !acceptable(video)) {
        require(refused, "instantiate accepted a null, 16-bit, empty or oversized format");
        return;
    }
    require(!refused && answer.PointerValue != nullptr, "instantiate refused a sound format");
    const int bytesPerPixel = video.bitDepth == FF_DEPTH_32 ? 4 : 3;
    session.live.push_back({answer.PointerValue, int(video.frameWidth), int(video.frameHeight), bytesPerPixel});
    if (session.live.size() > kMaxInstances) {
        library->call(FF_DEINSTANTIATE, 0, session.live.front().id);
        session.ended.push_back(session.live.front().id);
        session.live.erase(session.live.begin());
    }
}

void deInstantiate(Session& session) {
    const LiveInstance* chosen = nullptr;
    void* id = instanceArgument(session, &chosen);
    const uint32_t answer = library->call(FF_DEINSTANTIATE, 0, id);
    if (chosen == nullptr) {
        require(answer == FF_FAIL, "deInstantiate accepted an identifier it never handed out");
        return;
    }
    require(answer == FF_SUCCESS, "deInstantiate refused a live instance");
    session.ended.push_back(id);
    session.live.erase(session.live.begin() + (chosen - session.live.data()));
}

void setParameter(Session& session) {
    const LiveInstance* chosen = nullptr;
    void* id = instanceArgument(session, &chosen);
    SetParameterStruct* record = nullptr;
    if (!rarely(session.in)) {
        record = session.record<SetParameterStruct>();
        record->ParameterNumber = session.in.ConsumeBool() ? session.in.ConsumeIntegralInRange<uint32_t>(0, 7)
                                                           : session.in.ConsumeIntegral<uint32_t>();
        record->NewParameterValue.FloatValue = parameterValue(session.in);
    }
    library->callPointer(FF_SETPARAMETER, record, id);
}

// A frame buffer for an instance: its own size, or a null pointer.
uint8_t* hostFrame(Session& session, const LiveInstance* instance) {
    if (rarely(session.in)) return nullptr;
    return session.pixels(instance != nullptr ? instance->frameBytes() : 1);
}

void checkFrameAnswer(uint32_t answer) {
    require(answer == FF_SUCCESS || answer == FF_FAIL, "a frame call answered neither 0 nor -1");
}

void processFrame(Session& session) {
    const LiveInstance* chosen = nullptr;
    void* id = instanceArgument(session, &chosen);
    checkFrameAnswer(library->callPointer(FF_PROCESSFRAME, hostFrame(session, chosen), id));
}

void processFrameCopy(Session& session) {
    const LiveInstance* chosen = nullptr;
    void* id = instanceArgument(session, &chosen);
    FuzzedDataProvider& in = session.in;
    ProcessFrameCopyStruct* record = nullptr;
    if (!rarely(in)) {
        record = session.record<ProcessFrameCopyStruct>();
        record->numInputFrames = in.ConsumeIntegralInRange<uint32_t>(0, 3) ^ 1;
        record->InputFrames = nullptr;
        if (!rarely(in)) {
            auto* frames = reinterpret_cast<void**>(session.block(sizeof(void*) * record->numInputFrames));
            for (uint32_t k = 0; k < record->numInputFrames; ++k) frames[k] = hostFrame(session, chosen);
            record->InputFrames = frames;
        }
        record->OutputFrame = hostFrame(session, chosen);
    }
    checkFrameAnswer(library->callPointer(FF_PROCESSFRAMECOPY, record, id));
}

// One image of a multi-frame record: the instance's geometry or any other,
// the pixels a block of the claimed size, or null.
FrameImage* frameImage(Session& session, const LiveInstance* instance) {
    FuzzedDataProvider& in = session.in;
    FrameImage* image = session.record<FrameImage>();
    const bool matching = instance != nullptr && in.ConsumeIntegralInRange(0, 3) != 3;
    image->fWidth = matching ? instance->width : in.ConsumeIntegralInRange<int32_t>(-2, kMaxSide);
    image->fHeight = matching ? instance->height : in.ConsumeIntegralInRange<int32_t>(-2, kMaxSide);
    image->fBytesPerPixel = matching ? instance->bytesPerPixel : in.ConsumeIntegralInRange<int32_t>(-1, 5);
    const bool sizeKnown = image->fWidth >= 0 && image->fHeight >= 0 && image->fBytesPerPixel >= 0;
    const size_t bytes = sizeKnown ? size_t(image->fWidth) * size_t(image->fHeight) * size_t(image->fBytesPerPixel) : 0;
    image->fFormat = in.ConsumeBool() ? kFormatReleased : kFormatRgb;
    image->fPixels = rarely(in) ? nullptr : session.pixels(bytes);
    image->fExtra = in.ConsumeBool() ? image->fPixels : nullptr;
    return image;
}

// Slots of a multi-frame record: fresh images, repeats of earlier ones (so an
// output may be an input), or null.
FrameImage* imageSlot(Session& session, const LiveInstance* instance, std::vector<FrameImage*>& made) {
    FuzzedDataProvider& in = session.in;
    switch (in.ConsumeIntegralInRange(0, 4)) {
        case 3:
            return nullptr;
        case 4:
            if (!made.empty()) return made[in.ConsumeIntegralInRange<size_t>(0, made.size() - 1)];
            return nullptr;
        default:
            made.push_back(frameImage(session, instance));
            return made.back();
    }
}

void processMulti(Session& session) {
    const LiveInstance* chosen = nullptr;
    void* id = instanceArgument(session, &chosen);
    FuzzedDataProvider& in = session.in;
    MultiFrame* record = nullptr;
    if (!rarely(in)) {
        record = session.record<MultiFrame>();
        std::vector<FrameImage*> made;
        record->fNumInputs = count(in, 2);
        record->fNumOutputs = count(in, 1);
        for (FrameImage*& slot : record->fInputs) slot = nullptr;
        for (FrameImage*& slot : record->fOutputs) slot = nullptr;
        const int filled = in.ConsumeIntegralInRange(0, 3) ^ 2;
        for (int k = 0; k < filled; ++k) record->fInputs[k] = imageSlot(session, chosen, made);
        record->fOutputs[0] = imageSlot(session, chosen, made);
        if (in.ConsumeBool()) record->fOutputs[1] = imageSlot(session, chosen, made);
    }
    checkFrameAnswer(library->callPointer(QIV_PROCESSFRAMEMULTI, record, id));
}

size_t boundedLength(const char* text, size_t capacity) { return strnlen(text, capacity + 1); }

// Reads what an answer points at, as a host would, so that a dangling or
// unterminated record shows up.
void readAnswer(uint32_t code, FFMixed answer) {
    if (answer.UIntValue == FF_FAIL || answer.PointerValue == nullptr) return;
    switch (code) {
        case FF_GETINFO: {
            PluginInfoStruct info;
            std::memcpy(&info, answer.PointerValue, sizeof info);
            break;
        }
        case FF_GETEXTENDEDINFO: {
            PluginExtendedInfoStruct info;
            std::memcpy(&info, answer.PointerValue, sizeof info);
            require(std::strlen(info.Description) + std::strlen(info.About) > 0, "empty extended information");
            break;
        }
        case FF_GETPARAMETERNAME:
        case FF_GETPARAMETERDISPLAY:
            require(boundedLength(static_cast<const char*>(answer.PointerValue), 15) <= 15,
                    "a parameter text without a terminating NUL in its 16 bytes");
            break;
        default:
            break;
    }
}

// Any other function code, with any 64 bits as its input (64-bit hosts leave
// garbage above a 32-bit index).
void query(Session& session) {
    FuzzedDataProvider& in = session.in;
    uint32_t code = in.ConsumeBool() ? in.ConsumeIntegralInRange<uint32_t>(0, 17) : in.ConsumeIntegral<uint32_t>();
    switch (code) {
        case FF_PROCESSFRAME: case FF_SETPARAMETER: case FF_INSTANTIATE:
        case FF_DEINSTANTIATE: case FF_PROCESSFRAMECOPY: case QIV_PROCESSFRAMEMULTI:
            code = FF_GETPARAMETERDISPLAY;  // these take pointers: the calls above build them
            break;
        default:
            break;
    }
    FFMixed input{};
    input.PointerValue = reinterpret_cast<void*>(in.ConsumeIntegral<uintptr_t>());
    if (in.ConsumeBool()) input.UIntValue = in.ConsumeIntegralInRange<uint32_t>(0, 7);
    const LiveInstance* chosen = nullptr;
    void* id = instanceArgument(session, &chosen);
    readAnswer(code, library->call(code, input, id));
}

// Cross Fade somewhere in (0, 1): 0.5 when the input has run out.
void startBetweenTheEnds(const LiveInstance& instance, FuzzedDataProvider& in) {
    SetParameterStruct record{};
    const float share = std::fmod(0.5f + in.ConsumeProbability<float>(), 1.0f);
    record.NewParameterValue.FloatValue = 0.01f + 0.98f * share;
    library->callPointer(FF_SETPARAMETER, &record, instance.id);
}

// Without QIVXF_FUZZ_PLUGIN the program lists the declared plug-ins, one a
// line, and exits: that is how the fuzz script learns what to run.
void loadLibrary() {
    const char* name = std::getenv("QIVXF_FUZZ_PLUGIN");
    if (name == nullptr || *name == '\0') {
        for (const std::string& plugin : builtPlugins()) std::printf("%s\n", plugin.c_str());
        std::exit(0);
    }
    static const PluginLibrary loaded(name);
    library = &loaded;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    loadLibrary();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    Session session(in);
    // Every program starts with one instance between the ends of its
    // transition, so that even short inputs reach the kernel.
    instantiate(session);
    if (!session.live.empty()) startBetweenTheEnds(session.live.front(), in);
    for (int call = 0; call < kMaxCalls && in.remaining_bytes() > 0; ++call) {
        switch (in.ConsumeIntegralInRange(0, 7)) {
            case 0: instantiate(session); break;
            case 1: deInstantiate(session); break;
            case 2: setParameter(session); break;
            case 3: processFrame(session); break;
            case 4: processFrameCopy(session); break;
            case 5: processMulti(session); break;
            case 6: query(session); break;
            default: processMulti(session); break;
        }
    }
    return 0;
}
