/*
 * Connects FreeFrame hosts to a transition. instantiate builds a TransitionInstance from
 * kTransition and the host's video format, marks the instance ready and records its address so
 * that findInstance can vouch for it. Each frame handler checks readiness and buffers, decides
 * which buffers are the two inputs and the output, and hands them to renderFrame. Most refusals
 * show a message and return FF_FAIL. processFrame and processFrameCopy pass their single input as
 * both inputs, and processFrame draws over the frame it was given, so it always copies that frame
 * first.
 */
#include "framework/plug_obj.h"

#include <cstring>
#include <mutex>
#include <new>
#include <unordered_set>

#include "framework/message.h"
#include "framework/pixels.h"

namespace {

// Identifiers come from hosts; only the ones handed out and not yet ended are
// taken as instances.
std::mutex registryMutex;
std::unordered_set<const void*> liveInstances;

constexpr uint32_t kBottomUp = 2;
constexpr char kNotReady[] = "pPlugObj->fMultiReady is false, setup for processing hasn't been done.";
constexpr char kNoFrame[] = "Error: frame data is NULL";
constexpr char kOutOfMemory[] = "Error: out of memory";
constexpr char kMultiCaption[] = "Qiv_Multi";

// Shows the message, then returns FF_FAIL so that a handler can refuse in a single return.
uint32_t fail(const char* text, const char* caption) {
    showMessage(text, caption);
    return FF_FAIL;
}

// Unknown bit depths give 0 bytes per pixel. Example: 640 by 480 at FF_DEPTH_32 with orientation 2
// gives width 640, height 480, 4 bytes per pixel and the bottom-up flag set.
FrameGeometry geometryOf(const VideoInfoStruct& video) {
    const bool knownDepth = video.bitDepth == FF_DEPTH_24 || video.bitDepth == FF_DEPTH_32;
    // Sides beyond the int range fail the geometry check as 0 would.
    const auto side = [](uint32_t length) { return length > 0x7FFFFFFFu ? 0 : static_cast<int>(length); };
    return {side(video.frameWidth), side(video.frameHeight),
            knownDepth ? (video.bitDepth == FF_DEPTH_32 ? 4 : 3) : 0, video.orientation == kBottomUp};
}

// The host's frame copied into the instance's input copy; null when memory runs out.
const uint8_t* copyOfInput(PlugObj& instance, const void* frame, const char* caption) {
    const size_t bytes = instance.fTransition->frameBytes();
    try {
        // Resizing to the size it already has keeps the existing allocation, so once the buffer
        // fits the frame, later frames do not allocate.
        instance.fInputCopy.resize(bytes);
    } catch (const std::bad_alloc&) {
        clampParameters(*instance.fTransition);  // as the frame would have
        showMessage(kOutOfMemory, caption);
        return nullptr;
    }
    std::memcpy(instance.fInputCopy.data(), frame, bytes);
    return instance.fInputCopy.data();
}

}  // namespace

PlugObj* instantiate(const VideoInfoStruct* video) {
    if (video == nullptr) return nullptr;
    try {
        auto instance = std::make_unique<PlugObj>();
        // A null transition makes instantiate return null. The unique_ptr then frees the PlugObj,
        // which was never registered.
        instance->fTransition = createTransitionInstance(kTransition, geometryOf(*video));
        if (instance->fTransition == nullptr) return nullptr;
        instance->fVideo = *video;
        instance->fMultiReady = true;
        std::lock_guard<std::mutex> lock(registryMutex);
        liveInstances.insert(instance.get());
        return instance.release();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

uint32_t deInstantiate(void* instanceID) {
    PlugObj* instance = findInstance(instanceID);
    if (instance == nullptr) return FF_FAIL;
    {
        std::lock_guard<std::mutex> lock(registryMutex);
        liveInstances.erase(instance);
    }
    delete instance;
    return FF_SUCCESS;
}

PlugObj* findInstance(void* instanceID) {
    if (instanceID == nullptr) return nullptr;
    std::lock_guard<std::mutex> lock(registryMutex);
    return liveInstances.count(instanceID) != 0 ? static_cast<PlugObj*>(instanceID) : nullptr;
}

uint32_t processFrame(PlugObj& instance, void* frame) {
    constexpr char kCaption[] = "processFrame Error";
    if (!instance.fMultiReady) return fail(kNotReady, kCaption);
    if (frame == nullptr) return fail(kNoFrame, kCaption);
    const uint8_t* input = copyOfInput(instance, frame, kCaption);
    if (input == nullptr) return FF_FAIL;
    // With only one input, the copy plays both roles, and the host's frame receives the picture.
    renderFrame(*instance.fTransition, input, input, static_cast<uint8_t*>(frame));
    return FF_SUCCESS;
}

uint32_t processFrameCopy(PlugObj& instance, const ProcessFrameCopyStruct* frames) {
    constexpr char kCaption[] = "processFrameCopy Error";
    if (!instance.fMultiReady) return fail(kNotReady, kCaption);
    // An empty input list fails without a message, before the null checks that do report.
    if (frames != nullptr && frames->numInputFrames == 0) return FF_FAIL;
    if (frames == nullptr || frames->InputFrames == nullptr || frames->InputFrames[0] == nullptr ||
        frames->OutputFrame == nullptr) {
        return fail(kNoFrame, kCaption);
    }
    // An input that shares bytes with the output is copied first, since the
    // picture overwrites it; any other is read in place.
    auto* output = static_cast<uint8_t*>(frames->OutputFrame);
    const uint8_t* input = static_cast<const uint8_t*>(frames->InputFrames[0]);
    // Example: an output equal to the input overlaps it fully, so the input is first copied into
    // fInputCopy.
    if (sharesBytes(input, output, instance.fTransition->frameBytes())) {
        input = copyOfInput(instance, input, kCaption);
        if (input == nullptr) return FF_FAIL;
    }
    renderFrame(*instance.fTransition, input, input, output);
    return FF_SUCCESS;
}

uint32_t processFrameMulti(PlugObj& instance, const MultiFrame* pFrameData) {
    // A refused call clamps the parameters as every frame call does.
    const auto refuse = [&instance](const char* text) {
        clampParameters(*instance.fTransition);
        return fail(text, kMultiCaption);
    };
    if (!instance.fMultiReady) return refuse("Error: fMultiReady == false");
    if (pFrameData == nullptr) return refuse("Error: pFrameData == NULL");

    // The caller's images are used for this frame only; nothing of theirs is
    // kept or released.
    const MultiFrame& set = *pFrameData;
    const FrameGeometry& geometry = instance.fTransition->geometry;
    const FrameImage* first = set.fNumInputs >= 1 ? set.fInputs[0] : nullptr;
    // With one input, the second role falls back to the first. With none, first is null and the
    // check below refuses the call. Only the first output is drawn.
    const FrameImage* second = set.fNumInputs >= 2 ? set.fInputs[1] : first;
    const FrameImage* output = set.fNumOutputs >= 1 ? set.fOutputs[0] : nullptr;
    for (const FrameImage* image : {first, second, output}) {
        // Every image must match the transition's width, height and bytes per pixel exactly, so a
        // 2-byte image, for example, is refused.
        if (!imageFits(image, geometry.width, geometry.height, geometry.bytesPerPixel)) {
            return refuse("Error: No valid input data present");
        }
    }
    renderFrame(*instance.fTransition, first->fPixels, second->fPixels, output->fPixels);
    return FF_SUCCESS;
}
