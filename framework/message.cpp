/*
 * Routes error reports through a replaceable function pointer. By default this is a Windows
 * message box with one OK button, or a "caption: text" line on standard error elsewhere.
 */
#include "framework/message.h"

#include <atomic>
#include <cstdio>

#if defined(_WIN32)
extern "C" __declspec(dllimport) int __stdcall MessageBoxA(void* owner, const char* text,
                                                          const char* caption, unsigned type);
#endif

namespace {

void platformMessage(const char* text, const char* caption) {
#if defined(_WIN32)
    constexpr unsigned kOkButton = 0;
    MessageBoxA(nullptr, text, caption, kOkButton);
#else
    std::fprintf(stderr, "%s: %s\n", caption, text);
#endif
}

// Atomic so that one thread can swap the sink while another reports.
std::atomic<MessageSink> currentSink{platformMessage};

}  // namespace

void showMessage(const char* text, const char* caption) { currentSink.load()(text, caption); }

MessageSink setMessageSink(MessageSink sink) {
    return currentSink.exchange(sink != nullptr ? sink : platformMessage);
}
