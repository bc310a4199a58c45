// The two FreeFrame front ends and the common entry of every kernel.
#include <cstring>
#include <new>

#include "framework/handlers.h"
#include "framework/message.h"
#include "framework/pixels.h"

namespace {

constexpr char kNotReady[] = "pPlugObj->fMultiReady is false, setup for processing hasn't been done.";
constexpr char kNoFrame[] = "Error: frame data is NULL";
constexpr char kOutOfMemory[] = "Error: out of memory";
constexpr char kMultiCaption[] = "Qiv_Multi";

uint32_t fail(const char* text, const char* caption) {
    showMessage(text, caption);
    return FF_FAIL;
}

void clampAll(PlugObj& instance) {
    clampParameters(instance.fParams, kPlugin.identity.paramCount);
}

// Sets the instance's own image set to one input and one output, everything
// else released, and copies the host's input frame, when given, into its own
// input image. Buffers are reused from frame to frame.
bool loadOwnInput(PlugObj& instance, const void* input, const char* caption) {
    MultiFrame& set = instance.fOwnMulti;
    instance.fMulti = &set;
    try {
        set.fNumInputs = 1;
        set.fNumOutputs = 1;
        if (input != nullptr) {
            prepareImage(*set.fInputs[0], input, instance.width(), instance.height(), instance.bytesPerPixel());
        }
        for (int k = 1; k < kMaxImages; ++k) {
            releaseImage(*set.fInputs[k]);
            releaseImage(*set.fOutputs[k]);
        }
        return true;
    } catch (const std::bad_alloc&) {
        showMessage(kOutOfMemory, caption);
        return false;
    }
}

// A host's frame seen as an image of the instance's geometry; the host keeps it.
FrameImage hostImage(const PlugObj& instance, const void* pixels) {
    return FrameImage{kFormatRgb,
                      instance.bytesPerPixel(),
                      static_cast<uint8_t*>(const_cast<void*>(pixels)),
                      instance.width(),
                      instance.height(),
                      nullptr,
                      {0, 0}};
}

// Runs the multi-frame call on the own image set with host frames standing in
// for its images for this one call: the output frame always, the input frame
// when given (else the own copy is read). The output frame starts with the
// host's bytes, as a copy of it would, and the picture is drawn straight into
// it: no copy in, no copy back.
uint32_t drawWithHostFrames(PlugObj& instance, const void* input, void* output) {
    MultiFrame& set = instance.fOwnMulti;
    FrameImage lentInput = hostImage(instance, input);
    FrameImage lentOutput = hostImage(instance, output);
    FrameImage* const ownInput = set.fInputs[0];
    FrameImage* const ownOutput = set.fOutputs[0];
    if (input != nullptr) set.fInputs[0] = &lentInput;
    set.fOutputs[0] = &lentOutput;
    const uint32_t result = processFrameMulti(instance, &set);
    set.fInputs[0] = ownInput;
    set.fOutputs[0] = ownOutput;
    return result;
}

// Whether two frames of `bytes` bytes share any byte.
bool sharesBytes(const void* a, const void* b, size_t bytes) {
    const auto start = [](const void* p) { return reinterpret_cast<uintptr_t>(p); };
    return start(a) < start(b) + bytes && start(b) < start(a) + bytes;
}

DirectionControls directionControls(PlugObj& instance) {
    return {&instance.fDirection, instance.param(1), instance.param(2)};
}

}  // namespace

uint32_t processFrame(PlugObj& instance, void* frame) {
    constexpr char kCaption[] = "processFrame Error";
    if (!instance.fMultiReady) return fail(kNotReady, kCaption);
    if (frame == nullptr) return fail(kNoFrame, kCaption);
    clampAll(instance);
    // The picture overwrites the frame it is drawn from: the input is copied.
    if (!loadOwnInput(instance, frame, kCaption)) return FF_FAIL;
    return drawWithHostFrames(instance, nullptr, frame);
}

uint32_t processFrameCopy(PlugObj& instance, const ProcessFrameCopyStruct* frames) {
    constexpr char kCaption[] = "processFrameCopy Error";
    if (!instance.fMultiReady) return fail(kNotReady, kCaption);
    if (frames != nullptr && frames->numInputFrames == 0) return FF_FAIL;
    if (frames == nullptr || frames->InputFrames == nullptr || frames->InputFrames[0] == nullptr ||
        frames->OutputFrame == nullptr) {
        return fail(kNoFrame, kCaption);
    }
    clampAll(instance);
    // An input that shares bytes with the output is copied first, since the
    // picture overwrites it; any other is read in place.
    const void* input = frames->InputFrames[0];
    const bool copyInput = sharesBytes(input, frames->OutputFrame, instance.frameBytes());
    if (!loadOwnInput(instance, copyInput ? input : nullptr, kCaption)) return FF_FAIL;
    const uint32_t result = drawWithHostFrames(instance, copyInput ? nullptr : input, frames->OutputFrame);
    if (result != FF_SUCCESS) std::memset(frames->OutputFrame, 0, instance.frameBytes());
    return result;
}

uint32_t processFrameMulti(PlugObj& instance, MultiFrame* pFrameData) {
    clampAll(instance);
    if (!instance.fMultiReady) return fail("Error: fMultiReady == false", kMultiCaption);
    if (instance.fMulti == nullptr) return fail("Error: fMulti == NULL", kMultiCaption);
    if (pFrameData == nullptr) return fail("Error: pFrameData == NULL", kMultiCaption);

    // A private copy: a caller's images are used for this frame only and never
    // become the instance's, so nothing of the caller's is ever released.
    const MultiFrame set = *pFrameData;
    const int width = instance.width();
    const int height = instance.height();
    const int bytesPerPixel = instance.bytesPerPixel();
    const FrameImage* first = set.fNumInputs >= 1 ? set.fInputs[0] : nullptr;
    const FrameImage* second = set.fNumInputs >= 2 ? set.fInputs[1] : first;
    const FrameImage* output = set.fNumOutputs >= 1 ? set.fOutputs[0] : nullptr;
    if (!imageFits(first, width, height, bytesPerPixel) ||
        !imageFits(second, width, height, bytesPerPixel) ||
        !imageFits(output, width, height, bytesPerPixel)) {
        return fail("Error: No valid input data present", kMultiCaption);
    }

    const bool hasDirection = kPlugin.identity.hasDirection();
    const DirectionControls controls = hasDirection ? directionControls(instance) : DirectionControls{};
    const Transition transition = resolveTransition(instance.param(0), first->fPixels, second->fPixels,
                                                    hasDirection ? &controls : nullptr);
    const size_t rowBytes = static_cast<size_t>(width) * bytesPerPixel;
    const Frame frame{width,
                      height,
                      bytesPerPixel,
                      rowBytes,
                      rowBytes * static_cast<size_t>(height),
                      transition.position,
                      transition.mixStep,
                      transition.fromImage,
                      transition.toImage,
                      output->fPixels,
                      instance.fWork.get()};

    instance.fLastTransition = transition;
    if (kPlugin.beforeEnds != nullptr) kPlugin.beforeEnds(instance, frame);
    if (transition.atStart()) {
        copyFrame(frame.output, frame.fromImage, frame.frameBytes);
    } else if (transition.atEnd()) {
        copyFrame(frame.output, frame.toImage, frame.frameBytes);
    } else {
        if (kPlugin.leavesPixelsUnwritten && instance.fBeforeUnwrittenDraw != nullptr) {
            instance.fBeforeUnwrittenDraw(frame);
        }
        kPlugin.draw(instance, frame);
    }
    return FF_SUCCESS;
}
