// A library opened the way the platform's hosts open it: LoadLibrary on
// Windows, dlopen elsewhere. The one loader of the host core, the digest tool
// and the tests.
#pragma once

#include <string>

#if defined(_WIN32)
inline constexpr char kLibrarySuffix[] = ".dll";
#else
inline constexpr char kLibrarySuffix[] = ".so";
#endif

class SharedLibrary {
public:
    // Throws std::runtime_error when the library cannot be loaded.
    explicit SharedLibrary(const std::string& path);
    ~SharedLibrary();
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    const std::string& path() const { return fPath; }
    // The exported symbol's address, or null.
    void* symbol(const char* name) const;

private:
    std::string fPath;
    void* fHandle = nullptr;
};
