// Error reports of the frame calls: a message box on Windows, one line on
// standard error elsewhere. Tests replace the sink to capture what is said.
#pragma once

using MessageSink = void (*)(const char* text, const char* caption);

void showMessage(const char* text, const char* caption);

// Installs a new sink (null restores the platform's) and returns the old one.
MessageSink setMessageSink(MessageSink sink);
