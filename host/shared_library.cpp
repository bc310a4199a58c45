#include "host/shared_library.h"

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
void* openLibrary(const std::string& path) {
#ifdef QIVXF_SANITIZE
    // Sanitizer runtimes lose track of a library's bookkeeping when it is
    // unmapped and report it as leaked; keep the code mapped in those builds.
    constexpr int kKeep = RTLD_NODELETE;
#else
    constexpr int kKeep = 0;
#endif
    return dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | kKeep);
}
void* findSymbol(void* handle, const char* name) { return dlsym(handle, name); }
void closeLibrary(void* handle) { dlclose(handle); }
std::string lastError() { return dlerror(); }
#endif

}  // namespace

SharedLibrary::SharedLibrary(const std::string& path) : fPath(path), fHandle(openLibrary(path)) {
    if (fHandle == nullptr) {
        // glibc starts its message with the path already.
        std::string reason = lastError();
        if (reason.rfind(path + ": ", 0) == 0) reason.erase(0, path.size() + 2);
        throw std::runtime_error("cannot load " + path + ": " + reason);
    }
}

SharedLibrary::~SharedLibrary() { closeLibrary(fHandle); }

void* SharedLibrary::symbol(const char* name) const { return findSymbol(fHandle, name); }
