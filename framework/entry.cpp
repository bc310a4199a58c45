// plugMain: the only export. Routes every host request to its handler.
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

#include "framework/handlers.h"

namespace {

constexpr uint32_t kCapabilities[] = {
    0, 1, 1, 1,         // 16-bit no; 24-bit, 32-bit and processFrameCopy yes
    1, 0, 0, 0, 0, 0,   // 4 to 9
    1, 1,               // minimum and maximum input frames
    0, 0, 0,            // 12 to 14
    3,                  // copy or in place: both
    1, 2, 65535, 65535, 65535, 65535,
};
constexpr uint32_t kCapabilityCount = sizeof kCapabilities / sizeof kCapabilities[0];

FFMixed answer(uint32_t value) {
    FFMixed result{};
    result.PointerValue = nullptr;
    result.UIntValue = value;
    return result;
}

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

const PluginInfoStruct& pluginInfo() {
    static const PluginInfoStruct info = [] {
        PluginInfoStruct record{1, 0, {}, {}, FF_EFFECT};
        std::memcpy(record.PluginUniqueID, kPlugin.identity.id, sizeof record.PluginUniqueID);
        // NUL-padded; a name of 16 characters fills the field without a terminator.
        std::memcpy(record.PluginName, kPlugin.identity.name,
                    std::min(std::strlen(kPlugin.identity.name), sizeof record.PluginName));
        return record;
    }();
    return info;
}

const PluginExtendedInfoStruct& extendedInfo() {
    static const auto about = [] {
        std::array<char, 96> text{};
        std::snprintf(text.data(), text.size(), "%s - Version 3.x - QivXF transitions for FreeFrame 1.0 hosts",
                      kPlugin.identity.name);
        return text;
    }();
    static const PluginExtendedInfoStruct info{3, kPlugin.identity.minorVersion,
                                               kPlugin.identity.description, about.data(), 0, nullptr};
    return info;
}

// Indices come from the low 32 bits only: 64-bit hosts leave garbage above.
bool validIndex(FFMixed input) { return input.UIntValue < kPlugin.identity.paramCount; }

FFMixed staticRequest(uint32_t code, FFMixed input) {
    const IdentityRow& identity = kPlugin.identity;
    switch (code) {
        case FF_GETINFO:
            return answerAddress(&pluginInfo());
        case FF_INITIALISE:
        case FF_DEINITIALISE:
            return answer(FF_SUCCESS);
        case FF_GETNUMPARAMETERS:
            return answer(identity.paramCount);
        case FF_GETPARAMETERNAME:
            return validIndex(input) ? answerAddress(identity.params[input.UIntValue].fName) : kFail;
        case FF_GETPARAMETERDEFAULT:
            return validIndex(input) ? answerFloat(identity.params[input.UIntValue].fDefault) : kFail;
        case FF_GETPLUGINCAPS:
            return answer(input.UIntValue < kCapabilityCount ? kCapabilities[input.UIntValue] : 0);
        case FF_INSTANTIATE: {
            PlugObj* instance = instantiate(static_cast<const VideoInfoStruct*>(input.PointerValue));
            return instance != nullptr ? answerAddress(instance) : kFail;
        }
        case FF_GETEXTENDEDINFO:
            return answerAddress(&extendedInfo());
        case FF_GETPARAMETERTYPE:
            return answer(identity.parameterType);
        default:
            return kFail;
    }
}

FFMixed setParameter(PlugObj& instance, const SetParameterStruct* record) {
    if (record == nullptr || record->ParameterNumber >= kPlugin.identity.paramCount) return kFail;
    instance.fParams[record->ParameterNumber].fValue = record->NewParameterValue.FloatValue;
    return answer(FF_SUCCESS);
}

FFMixed instanceRequest(PlugObj& instance, uint32_t code, FFMixed input) {
    switch (code) {
        case FF_PROCESSFRAME:
            return answer(processFrame(instance, input.PointerValue));
        case FF_GETPARAMETERDISPLAY:
            if (!validIndex(input)) return kFail;
            formatDisplay(instance.fParams[input.UIntValue]);
            return answerAddress(instance.fParams[input.UIntValue].fDisplay);
        case FF_SETPARAMETER:
            return setParameter(instance, static_cast<const SetParameterStruct*>(input.PointerValue));
        case FF_GETPARAMETER:
            return validIndex(input) ? answerFloat(instance.fParams[input.UIntValue].fValue) : kFail;
        case FF_PROCESSFRAMECOPY:
            return answer(
                processFrameCopy(instance, static_cast<const ProcessFrameCopyStruct*>(input.PointerValue)));
        case QIV_PROCESSFRAMEMULTI:
            if (!kPlugin.identity.multiFrameCall) return kFail;
            return answer(processFrameMulti(instance, static_cast<MultiFrame*>(input.PointerValue)));
        default:
            return kFail;
    }
}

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
        if (functionCode == FF_DEINSTANTIATE) return answer(deInstantiate(instanceID));
        if (!needsInstance(functionCode)) return staticRequest(functionCode, inputValue);
        PlugObj* instance = findInstance(instanceID);
        if (instance == nullptr) return kFail;
        return instanceRequest(*instance, functionCode, inputValue);
    } catch (...) {
        // Nothing may unwind into the host.
        return kFail;
    }
}
