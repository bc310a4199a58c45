/*
 * Creates, looks up and destroys plug-in instances. instantiate refuses unsupported formats, then
 * gives a new PlugObj its work buffer, parameter defaults and effect state, and only then marks it
 * ready and records its address in a mutex-guarded set. findInstance accepts only addresses in
 * that set, and deInstantiate removes an address before it deletes the instance. The constructor
 * points the instance's 16 own inputs at the first half of fOwnImages and its 16 outputs at the
 * second half.
 */
#include <cstdint>
#include <memory>
#include <mutex>
#include <new>
#include <unordered_set>

#include "framework/handlers.h"

namespace {

// Identifiers come from hosts; only the ones handed out and not yet ended are
// taken as instances.
std::mutex registryMutex;
std::unordered_set<const void*> liveInstances;

// The cap on one frame's bytes, checked with the product taken in 64 bits. Example: 1920 by 1080
// at 32 bits is 8,294,400 bytes, well within the cap.
constexpr uint64_t kMaxFrameBytes = 0x7FFFFFFF;

bool acceptedFormat(const VideoInfoStruct& video) {
    if (video.bitDepth != FF_DEPTH_24 && video.bitDepth != FF_DEPTH_32) return false;
    if (video.frameWidth == 0 || video.frameHeight == 0) return false;
    const uint64_t bytesPerPixel = video.bitDepth == FF_DEPTH_32 ? 4 : 3;
    return uint64_t{video.frameWidth} * video.frameHeight * bytesPerPixel <= kMaxFrameBytes;
}

}  // namespace

PlugObj::PlugObj() {
    fMulti = &fOwnMulti;
    for (int k = 0; k < kMaxImages; ++k) {
        fOwnMulti.fInputs[k] = &fOwnImages[k];
        fOwnMulti.fOutputs[k] = &fOwnImages[kMaxImages + k];
    }
    for (FrameImage& image : fOwnImages) releaseImage(image);
}

PlugObj::~PlugObj() {
    for (FrameImage& image : fOwnImages) releaseImage(image);
}

PlugObj* instantiate(const VideoInfoStruct* video) {
    if (video == nullptr || !acceptedFormat(*video)) return nullptr;
    try {
        auto instance = std::make_unique<PlugObj>();
        instance->fVideo = *video;
        if (kPlugin.workBuffer) instance->fWork.reset(new uint8_t[instance->frameBytes()]());
        const IdentityRow& identity = kPlugin.identity;
        for (uint32_t i = 0; i < identity.paramCount; ++i) {
            instance->fParams[i].fValue = identity.params[i].fDefault;
        }
        if (kPlugin.createState != nullptr) instance->fEffect = kPlugin.createState(*instance);
        instance->fMultiReady = true;
        std::lock_guard<std::mutex> lock(registryMutex);
        // Registration is the last step. A bad_alloc from insert is still caught, and the
        // unique_ptr frees the instance.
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
