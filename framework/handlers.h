// The handlers behind plugMain that need an instance.
#pragma once

#include <cstdint>

#include "framework/plugin.h"

// Null when the video format is refused or memory runs out.
PlugObj* instantiate(const VideoInfoStruct* video);
uint32_t deInstantiate(void* instanceID);

// The live instance with this identifier, or null for 0 and for identifiers
// that instantiate did not return or that have been ended.
PlugObj* findInstance(void* instanceID);

uint32_t processFrame(PlugObj& instance, void* frame);
uint32_t processFrameCopy(PlugObj& instance, const ProcessFrameCopyStruct* frames);
uint32_t processFrameMulti(PlugObj& instance, MultiFrame* pFrameData);
