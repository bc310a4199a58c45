// A plug-in library opened the way the platform's hosts open it: LoadLibrary
// on Windows, dlopen elsewhere. Only plugMain is looked up.
#pragma once

#include <string>

#include "framework/freeframe.h"

class PluginModule {
public:
    explicit PluginModule(const std::string& path);  // throws std::runtime_error
    ~PluginModule();
    PluginModule(const PluginModule&) = delete;
    PluginModule& operator=(const PluginModule&) = delete;

    FFMixed call(uint32_t code, FFMixed input, void* instance = nullptr) const {
        return plugMain_(code, input, instance);
    }
    FFMixed call(uint32_t code, const void* input, void* instance = nullptr) const;
    uint32_t call(uint32_t code, uint32_t input, void* instance = nullptr) const;

private:
    using PlugMain = FFMixed(QIVXF_STDCALL*)(uint32_t, FFMixed, void*);
    void* handle_ = nullptr;
    PlugMain plugMain_ = nullptr;
};
