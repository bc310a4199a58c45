// Plug-in libraries that misbehave on purpose, for testing hosts: built as
// QivXFFakeNoInfo (initialises, then answers every other call with FF_FAIL)
// and QivXFFakeSlow (a sound one-parameter plug-in that refuses every call
// before initialise, says on standard output when it is initialised and
// ended, leaving standard error to the host, and takes a tenth of a second
// a frame, so that a host's progress bar shows before the frames after it).
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

#include "framework/freeframe.h"
#include "framework/multiframe.h"

namespace {

FFMixed answer(uint32_t value) {
    FFMixed mixed{};
    mixed.UIntValue = value;
    return mixed;
}

#ifdef FAKE_SLOW

FFMixed answerAddress(const void* address) {
    FFMixed mixed{};
    mixed.PointerValue = const_cast<void*>(address);
    return mixed;
}

constexpr auto kFrameTime = std::chrono::milliseconds(100);

struct Instance {
    uint32_t frameBytes;
};

bool initialised = false;

void say(const char* what) {
    std::printf("QivXFFakeSlow: %s\n", what);
}

FFMixed copyFrame(const Instance& instance, const void* input, void* output) {
    std::this_thread::sleep_for(kFrameTime);
    std::memcpy(output, input, instance.frameBytes);
    return answer(FF_SUCCESS);
}

FFMixed call(uint32_t code, FFMixed input, void* id) {
    static const PluginInfoStruct info{1, 0, {'F', 'S', 'L', 'W'}, "QivXFFakeSlow", FF_EFFECT};
    static const PluginExtendedInfoStruct extended{1, 0, "Copies its first input, slowly", "", 0, nullptr};
    static const char parameterName[16] = "Cross Fade";
    auto* instance = static_cast<Instance*>(id);
    if (code == FF_INITIALISE) {
        initialised = true;
        say("initialise");
        return answer(FF_SUCCESS);
    }
    if (!initialised) return answer(FF_FAIL);
    switch (code) {
        case FF_DEINITIALISE:
            initialised = false;
            say("deInitialise");
            return answer(FF_SUCCESS);
        case FF_GETINFO: return answerAddress(&info);
        case FF_GETEXTENDEDINFO: return answerAddress(&extended);
        case FF_GETNUMPARAMETERS: return answer(1);
        case FF_GETPARAMETERNAME: return input.UIntValue == 0 ? answerAddress(parameterName) : answer(FF_FAIL);
        case FF_GETPARAMETERDEFAULT: return answer(0);
        case FF_SETPARAMETER: return answer(FF_SUCCESS);
        case FF_INSTANTIATE: {
            const auto* video = static_cast<const VideoInfoStruct*>(input.PointerValue);
            const uint32_t bytesPerPixel = video->bitDepth == FF_DEPTH_32 ? 4 : 3;
            return answerAddress(new Instance{video->frameWidth * video->frameHeight * bytesPerPixel});
        }
        case FF_DEINSTANTIATE:
            delete instance;
            return answer(FF_SUCCESS);
        case FF_PROCESSFRAMECOPY: {
            const auto* frames = static_cast<const ProcessFrameCopyStruct*>(input.PointerValue);
            return copyFrame(*instance, frames->InputFrames[0], frames->OutputFrame);
        }
        case QIV_PROCESSFRAMEMULTI: {
            const auto* frames = static_cast<const MultiFrame*>(input.PointerValue);
            return copyFrame(*instance, frames->fInputs[0]->fPixels, frames->fOutputs[0]->fPixels);
        }
        default: return answer(FF_FAIL);
    }
}

#else

FFMixed call(uint32_t code, FFMixed, void*) { return answer(code == FF_INITIALISE ? FF_SUCCESS : FF_FAIL); }

#endif

}  // namespace

extern "C" QIVXF_EXPORT FFMixed plugMain(uint32_t functionCode, FFMixed inputValue, void* instanceID) {
    return call(functionCode, inputValue, instanceID);
}
