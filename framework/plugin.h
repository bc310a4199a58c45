// What a plug-in is made of: its instance (PlugObj), the frame handed to its
// kernel, and the definition that binds identity, state and kernel together.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "framework/freeframe.h"
#include "framework/identity.h"
#include "framework/multiframe.h"
#include "framework/parameters.h"
#include "framework/pixels.h"
#include "framework/position.h"

// One frame as the kernel sees it, after the common entry checks and with the
// transition resolved. Kernels only run strictly between the two ends, so
// mixStep is 1 to 254 and position lies in [1/255, 1).
struct Frame {
    int width;
    int height;
    int bytesPerPixel;  // 3 or 4
    size_t rowBytes;
    size_t frameBytes;
    double position;
    int mixStep;
    const uint8_t* fromImage;
    const uint8_t* toImage;
    uint8_t* output;  // output image 0; may be the same buffer as an input
    uint8_t* work;    // the instance's work buffer, or null for plug-ins without one

    size_t pixelCount() const { return static_cast<size_t>(width) * static_cast<size_t>(height); }

    // A multi-frame caller may pass one buffer as an input and the output.
    bool outputOverlapsInput() const {
        return overlaps(output, fromImage) || overlaps(output, toImage);
    }

    // Where a kernel that reads other pixels than the one it writes draws:
    // straight into the output, or into the work buffer when the output is
    // also an input. finish() then delivers what was drawn.
    uint8_t* canvas() const { return outputOverlapsInput() ? work : output; }
    void finish(const uint8_t* drawn) const {
        if (drawn != output) copyFrame(output, drawn, frameBytes);
    }

private:
    bool overlaps(const uint8_t* a, const uint8_t* b) const {
        const auto start = [](const uint8_t* p) { return reinterpret_cast<uintptr_t>(p); };
        return start(a) < start(b) + frameBytes && start(b) < start(a) + frameBytes;
    }
};

// Per-instance state of an effect beyond the common fields.
struct EffectState {
    virtual ~EffectState() = default;
};

struct PlugObj;
using DrawFn = void (*)(PlugObj& instance, const Frame& frame);
using CreateStateFn = std::unique_ptr<EffectState> (*)(const PlugObj& instance);

struct PluginDefinition {
    const IdentityRow& identity;
    bool workBuffer;                       // a zero-filled frame owned by the instance
    DrawFn draw;                           // the in-between picture, into frame.output
    CreateStateFn createState = nullptr;   // effect state, built at instantiate
    DrawFn beforeEnds = nullptr;           // runs on every frame, also at the ends
    bool leavesPixelsUnwritten = false;    // draw keeps some output bytes as they were
};

// Each plug-in library defines exactly one of these.
extern const PluginDefinition kPlugin;

struct PlugObj {
    bool fMultiReady = false;
    MultiFrame* fMulti = nullptr;
    ParamSlot fParams[kMaxParams] = {};
    VideoInfoStruct fVideo = {};
    std::unique_ptr<uint8_t[]> fWork;
    DirectionState fDirection;
    std::unique_ptr<EffectState> fEffect;

    // For adapters that finish the picture for their hosts: the transition of
    // the last frame drawn, and what runs before a kernel that leaves output
    // bytes unwritten draws (FreeFrame hosts keep the bytes they passed).
    Transition fLastTransition = {};
    void (*fBeforeUnwrittenDraw)(const Frame& frame) = nullptr;

    // The instance's own image set; only the front ends fill it.
    MultiFrame fOwnMulti = {};
    FrameImage fOwnImages[2 * kMaxImages] = {};

    PlugObj();
    ~PlugObj();
    PlugObj(const PlugObj&) = delete;
    PlugObj& operator=(const PlugObj&) = delete;

    int width() const { return static_cast<int>(fVideo.frameWidth); }
    int height() const { return static_cast<int>(fVideo.frameHeight); }
    int bytesPerPixel() const { return fVideo.bitDepth == FF_DEPTH_32 ? 4 : 3; }
    size_t frameBytes() const {
        return static_cast<size_t>(fVideo.frameWidth) * fVideo.frameHeight * bytesPerPixel();
    }
    float param(int index) const { return fParams[index].fValue; }

    template <class State>
    State& effect() {
        return static_cast<State&>(*fEffect);
    }
};
