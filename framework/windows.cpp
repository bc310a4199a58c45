// Windows only: keeps the DLL mapped once it is loaded. The row loops' worker
// threads wait inside it for as long as the process lives; if the code under
// them were unmapped, the host would crash after unloading us.
#if defined(_WIN32)

namespace {

using Module = void*;
constexpr unsigned long kProcessAttach = 1;
constexpr unsigned long kPinFromAddress = 0x1 | 0x4;  // GET_MODULE_HANDLE_EX_FLAG_PIN | _FROM_ADDRESS

}  // namespace

extern "C" __declspec(dllimport) int __stdcall GetModuleHandleExA(unsigned long flags, const char* name,
                                                                  Module* module);

extern "C" int __stdcall DllMain(Module, unsigned long reason, void*) {
    if (reason == kProcessAttach) {
        Module pinned = nullptr;
        static const char kInsideThisModule = 0;
        GetModuleHandleExA(kPinFromAddress, &kInsideThisModule, &pinned);
    }
    return 1;
}

#endif
