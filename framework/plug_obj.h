// The FreeFrame instance (PlugObj) and the handlers behind plugMain that need
// one. The transition itself lives in fTransition; what is here is what
// FreeFrame adds: the readiness flag, the host's video format, the display
// texts and processFrame's copy of the host frame.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "framework/freeframe.h"
#include "framework/multiframe.h"
#include "framework/parameters.h"
#include "framework/render.h"

struct PlugObj {
    bool fMultiReady = false;
    VideoInfoStruct fVideo = {};
    std::unique_ptr<TransitionInstance> fTransition;
    char fDisplays[kMaxParameters][kDisplayBytes] = {};
    // processFrame draws over the frame it reads: the input is copied here
    // first. The buffer is made on the first such frame and reused.
    std::vector<uint8_t> fInputCopy;
};

// Null when the video format is refused or memory runs out.
PlugObj* instantiate(const VideoInfoStruct* video);
uint32_t deInstantiate(void* instanceID);

// The live instance with this identifier, or null for 0 and for identifiers
// that instantiate did not return or that have been ended.
PlugObj* findInstance(void* instanceID);

uint32_t processFrame(PlugObj& instance, void* frame);
uint32_t processFrameCopy(PlugObj& instance, const ProcessFrameCopyStruct* frames);
uint32_t processFrameMulti(PlugObj& instance, const MultiFrame* pFrameData);
