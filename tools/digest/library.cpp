/*
 * Loads a plug-in library with the platform loader, finds plugMain once, and unloads the library
 * in the destructor. The call overloads pack a pointer or a 32-bit number into a zeroed FFMixed
 * and forward it to plugMain.
 */
#include "tools/digest/library.h"

#include <stdexcept>

#if defined(_WIN32)
extern "C" {
__declspec(dllimport) void* __stdcall LoadLibraryA(const char* path);
__declspec(dllimport) void* __stdcall GetProcAddress(void* module, const char* name);
__declspec(dllimport) int __stdcall FreeLibrary(void* module);
__declspec(dllimport) unsigned long __stdcall GetLastError();
}
#else
#include <dlfcn.h>
#endif

namespace {

#if defined(_WIN32)
void* openLibrary(const std::string& path) { return LoadLibraryA(path.c_str()); }
void* findSymbol(void* handle, const char* name) { return GetProcAddress(handle, name); }
void closeLibrary(void* handle) { FreeLibrary(handle); }
std::string lastError() { return "error " + std::to_string(GetLastError()); }
#else
// RTLD_NOW resolves every symbol at load, so a missing dependency fails here; RTLD_LOCAL keeps one
// plug-in's symbols from resolving another's.
void* openLibrary(const std::string& path) { return dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL); }
void* findSymbol(void* handle, const char* name) { return dlsym(handle, name); }
void closeLibrary(void* handle) { dlclose(handle); }
std::string lastError() { return dlerror(); }
#endif

}  // namespace

PluginModule::PluginModule(const std::string& path) {
    handle_ = openLibrary(path);
    if (handle_ == nullptr) throw std::runtime_error("cannot load " + path + ": " + lastError());
    plugMain_ = reinterpret_cast<PlugMain>(findSymbol(handle_, "plugMain"));
    if (plugMain_ == nullptr) {
        // A constructor that throws never runs the destructor, so the handle must be closed here.
        closeLibrary(handle_);
        throw std::runtime_error(path + " exports no plugMain");
    }
}

PluginModule::~PluginModule() { closeLibrary(handle_); }

FFMixed PluginModule::call(uint32_t code, const void* input, void* instance) const {
    FFMixed value{};
    // The FFMixed pointer field is not const, so the const input is cast to fit it.
    value.PointerValue = const_cast<void*>(input);
    return call(code, value, instance);
}

uint32_t PluginModule::call(uint32_t code, uint32_t input, void* instance) const {
    FFMixed value{};
    value.UIntValue = input;
    // Only the integer member of the answer is returned.
    return call(code, value, instance).UIntValue;
}
