// Where qivxf looks for plug-ins when --plugins is not given.
#pragma once

#include <string>

// The folder --plugins names, or when none is named the one found from where
// the program itself is: <build>/plugins for the tool of a build
// (<build>/tools/qivxf), <prefix>/lib/freeframe for an installed one
// (<prefix>/bin/qivxf). Throws std::runtime_error when neither exists.
std::string pluginFolder(const std::string& named);
