// FreeFrame 1.0 function codes, answers and the records exchanged with hosts.
#pragma once

#include <cstdint>

// The one value every call exchanges. Integer answers and float bit patterns
// live in the low 32 bits; addresses use the full width of the pointer.
union FFMixed {
    uint32_t UIntValue;
    float FloatValue;
    void* PointerValue;
};

#if defined(_WIN32) && !defined(_WIN64)
// The calling convention has to match the host's: stdcall on 32-bit Windows, the default
// convention everywhere else.
#define QIVXF_STDCALL __attribute__((stdcall))
#else
#define QIVXF_STDCALL
#endif

// Numeric codes exchanged with hosts; renumbering any of them changes which request the host's
// call reaches.
enum FunctionCode : uint32_t {
    FF_GETINFO = 0,
    FF_INITIALISE = 1,
    FF_DEINITIALISE = 2,
    FF_PROCESSFRAME = 3,
    FF_GETNUMPARAMETERS = 4,
    FF_GETPARAMETERNAME = 5,
    FF_GETPARAMETERDEFAULT = 6,
    FF_GETPARAMETERDISPLAY = 7,
    FF_SETPARAMETER = 8,
    FF_GETPARAMETER = 9,
    FF_GETPLUGINCAPS = 10,
    FF_INSTANTIATE = 11,
    FF_DEINSTANTIATE = 12,
    FF_GETEXTENDEDINFO = 13,
    FF_PROCESSFRAMECOPY = 14,
    FF_GETPARAMETERTYPE = 15,
    QIV_PROCESSFRAMEMULTI = 16,
};

constexpr uint32_t FF_SUCCESS = 0;
// All bits set, so it cannot be mistaken for FF_SUCCESS or for any small count.
constexpr uint32_t FF_FAIL = 0xFFFFFFFFu;
constexpr uint32_t FF_EFFECT = 0;
constexpr uint32_t FF_TYPE_STANDARD = 10;

enum BitDepth : uint32_t { FF_DEPTH_16 = 0, FF_DEPTH_24 = 1, FF_DEPTH_32 = 2 };

// Hosts read this record by its binary layout, so fields may not be reordered or resized.
struct PluginInfoStruct {
    uint32_t APIMajorVersion;
    uint32_t APIMinorVersion;
    // Four bytes with no terminator.
    char PluginUniqueID[4];
    char PluginName[16];
    uint32_t PluginType;
};

struct PluginExtendedInfoStruct {
    uint32_t PluginMajorVersion;
    uint32_t PluginMinorVersion;
    const char* Description;
    const char* About;
    uint32_t FreeFrameExtendedDataSize;
    void* FreeFrameExtendedDataBlock;
};

struct VideoInfoStruct {
    uint32_t frameWidth;
    uint32_t frameHeight;
    uint32_t bitDepth;
    uint32_t orientation;
};

struct SetParameterStruct {
    uint32_t ParameterNumber;
    // setParameter reads this value as FloatValue.
    FFMixed NewParameterValue;
};

// Only the first entry of InputFrames is read here, after a check that numInputFrames is nonzero.
struct ProcessFrameCopyStruct {
    uint32_t numInputFrames;
    void** InputFrames;
    void* OutputFrame;
};

#if defined(_WIN32)
#define QIVXF_EXPORT __declspec(dllexport)
#else
// Default visibility keeps plugMain exported even when other symbols are hidden.
#define QIVXF_EXPORT __attribute__((visibility("default")))
#endif

extern "C" QIVXF_EXPORT FFMixed QIVXF_STDCALL plugMain(uint32_t functionCode, FFMixed inputValue, void* instanceID);
