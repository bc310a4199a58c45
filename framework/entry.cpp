// plugMain: the only export. Routes every host request to its handler.
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

#include "framework/plug_obj.h"

namespace {

constexpr uint32_t kCapabilities[] = {
    0, 1, 1, 1,         // 16-bit no; 24-bit, 32-bit and processFrameCopy yes
    1, 0, 0, 0, 0, 0,   // 4 to 9
    1, 1,               // minimum and maximum input frames
    0, 0, 0,            // 12 to 14
    3,                  // copy or in place: both
    1, 2, 65535, 65535, 65535, 65535,
};
// Derived from the table, so a new entry widens the range of capability codes answered from it;
// codes at or past the end answer 0.
constexpr uint32_t kCapabilityCount = sizeof kCapabilities / sizeof kCapabilities[0];

// The pointer member is cleared before the integer is written, so the union's bytes beyond the
// 32-bit value stay zero instead of holding leftovers.
FFMixed answer(uint32_t value) {
    FFMixed result{};
    result.PointerValue = nullptr;
    result.UIntValue = value;
    return result;
}

// The float goes back as its bit pattern, not as a converted integer: 0.5f answers 0x3F000000,
// which the host reads back as a float.
FFMixed answerFloat(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return answer(bits);
}

FFMixed answerAddress(const void* address) {
    FFMixed result{};
    result.PointerValue = const_cast<void*>(address);
    return result;
}

const FFMixed kFail = answer(FF_FAIL);

// Built once on first call into function-local static storage, so the address handed to the host
// stays valid for as long as the library is loaded.
const PluginInfoStruct& pluginInfo() {
    static const PluginInfoStruct info = [] {
        PluginInfoStruct record{1, 0, {}, {}, FF_EFFECT};
        // The ID field is exactly four bytes and gets no terminator.
        std::memcpy(record.PluginUniqueID, kTransition.id, sizeof record.PluginUniqueID);
        // NUL-padded; a name of 16 characters fills the field without a terminator.
        std::memcpy(record.PluginName, kTransition.name,
                    std::min(std::strlen(kTransition.name), sizeof record.PluginName));
        return record;
    }();
    return info;
}

const PluginExtendedInfoStruct& extendedInfo() {
    // snprintf cuts the text at 95 characters plus its NUL, so a long name shortens the text
    // instead of overrunning the buffer.
    static const auto about = [] {
        std::array<char, 96> text{};
        std::snprintf(text.data(), text.size(), "%s - Version 3.x - QivXF transitions for FreeFrame 1.0 hosts",
                      kTransition.name);
        return text;
    }();
    static const PluginExtendedInfoStruct info{3, kTransition.minorVersion, kTransition.description,
                                               about.data(), 0, nullptr};
    return info;
}

// Hosts may read all 16 bytes of a parameter name: each is NUL-padded.
using ParameterName = std::array<char, 16>;
// Callers must pass an index below the parameter count, checked by validIndex; this function does
// no bounds check of its own.
const ParameterName& parameterName(uint32_t index) {
    static const auto names = [] {
        std::array<ParameterName, kMaxParameters> padded{};
        for (int i = 0; i < kTransition.parameterCount; ++i) {
            const char* name = kTransition.parameters[i].name;
            std::memcpy(padded[i].data(), name, std::strlen(name));
        }
        return padded;
    }();
    return names[index];
}

// Indices come from the low 32 bits only: 64-bit hosts leave garbage above.
bool validIndex(FFMixed input) { return input.UIntValue < uint32_t(kTransition.parameterCount); }

// Handles the codes that need no instance, so they work whatever instanceID the host passes;
// initialise and deinitialise have no work to do.
FFMixed staticRequest(uint32_t code, FFMixed input) {
    switch (code) {
        case FF_GETINFO:
            return answerAddress(&pluginInfo());
        case FF_INITIALISE:
        case FF_DEINITIALISE:
            return answer(FF_SUCCESS);
        case FF_GETNUMPARAMETERS:
            return answer(uint32_t(kTransition.parameterCount));
        case FF_GETPARAMETERNAME:
            return validIndex(input) ? answerAddress(parameterName(input.UIntValue).data()) : kFail;
        case FF_GETPARAMETERDEFAULT:
            return validIndex(input) ? answerFloat(kTransition.parameters[input.UIntValue].defaultValue) : kFail;
        case FF_GETPLUGINCAPS:
            return answer(input.UIntValue < kCapabilityCount ? kCapabilities[input.UIntValue] : 0);
        case FF_INSTANTIATE: {
            // A null instance from instantiate becomes FF_FAIL, never a null address.
            PlugObj* instance = instantiate(static_cast<const VideoInfoStruct*>(input.PointerValue));
            return instance != nullptr ? answerAddress(instance) : kFail;
        }
        case FF_GETEXTENDEDINFO:
            return answerAddress(&extendedInfo());
        case FF_GETPARAMETERTYPE:
            // The same answer for every parameter; the index in input is not read.
            return answer(kTransition.typedParameters ? FF_TYPE_STANDARD : FF_FAIL);
        default:
            return kFail;
    }
}

FFMixed setParameter(PlugObj& instance, const SetParameterStruct* record) {
    // The value is stored as the host gives it, with no clamping at this point.
    if (record == nullptr || record->ParameterNumber >= uint32_t(kTransition.parameterCount)) return kFail;
    instance.fTransition->parameterValues[record->ParameterNumber] = record->NewParameterValue.FloatValue;
    return answer(FF_SUCCESS);
}

FFMixed instanceRequest(PlugObj& instance, uint32_t code, FFMixed input) {
    switch (code) {
        case FF_PROCESSFRAME:
            return answer(processFrame(instance, input.PointerValue));
        case FF_GETPARAMETERDISPLAY:
            if (!validIndex(input)) return kFail;
            // The text is formatted afresh on each call into that instance's buffer for this
            // parameter, so the returned address points into the instance and not into a
            // temporary.
            formatDisplay(instance.fTransition->parameterValues[input.UIntValue], instance.fDisplays[input.UIntValue]);
            return answerAddress(instance.fDisplays[input.UIntValue]);
        case FF_SETPARAMETER:
            return setParameter(instance, static_cast<const SetParameterStruct*>(input.PointerValue));
        case FF_GETPARAMETER:
            return validIndex(input) ? answerFloat(instance.fTransition->parameterValues[input.UIntValue]) : kFail;
        case FF_PROCESSFRAMECOPY:
            return answer(
                processFrameCopy(instance, static_cast<const ProcessFrameCopyStruct*>(input.PointerValue)));
        case QIV_PROCESSFRAMEMULTI:
            // Refused unless the transition enables the multi-frame call, even though the code is
            // routed here.
            if (!kTransition.multiFrameCall) return kFail;
            return answer(processFrameMulti(instance, static_cast<MultiFrame*>(input.PointerValue)));
        default:
            return kFail;
    }
}

// Must list exactly the codes that instanceRequest handles: a code missing here is sent to
// staticRequest, where it falls to the default and fails.
bool needsInstance(uint32_t code) {
    switch (code) {
        case FF_PROCESSFRAME:
        case FF_GETPARAMETERDISPLAY:
        case FF_SETPARAMETER:
        case FF_GETPARAMETER:
        case FF_PROCESSFRAMECOPY:
        case QIV_PROCESSFRAMEMULTI:
            return true;
        default:
            return false;
    }
}

}  // namespace

extern "C" FFMixed QIVXF_STDCALL plugMain(uint32_t functionCode, FFMixed inputValue, void* instanceID) {
    try {
        // Checked first because deinstantiate needs the instanceID but is not one of the codes
        // that instanceRequest handles.
        if (functionCode == FF_DEINSTANTIATE) return answer(deInstantiate(instanceID));
        if (!needsInstance(functionCode)) return staticRequest(functionCode, inputValue);
        PlugObj* instance = findInstance(instanceID);
        // An unknown or stale instanceID fails the request instead of being dereferenced.
        if (instance == nullptr) return kFail;
        return instanceRequest(*instance, functionCode, inputValue);
    } catch (...) {
        // Nothing may unwind into the host.
        return kFail;
    }
}
