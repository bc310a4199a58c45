// What the plug-in folder holds and what each library says about itself,
// asked through plugMain as a host asks.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "host/plugin_host.h"

struct ParameterInfo {
    std::string name;
    float defaultValue;
};

struct PluginInfo {
    std::string name;
    std::string id;
    uint32_t majorVersion;
    uint32_t minorVersion;
    std::string description;
    std::vector<ParameterInfo> parameters;
};

// A plug-in library of a folder, loaded and initialised, with its answers.
struct OpenPlugin {
    // Throws std::runtime_error naming the file when <name>.so is not a
    // plug-in: it cannot be loaded, exports no plugMain or gives no record.
    OpenPlugin(const std::string& name, const std::string& folder);

    PluginLibrary library;
    PluginInfo info;
};

struct FolderPlugin {
    std::string name;  // of the library file, without .so
    PluginInfo info;
};

// The plug-ins of the folder, sorted by file name; every other library
// (*.so) is skipped with one line on standard error. Throws
// std::runtime_error when the folder cannot be read or holds no plug-in.
std::vector<FolderPlugin> folderPlugins(const std::string& folder);

// <name>.so of the folder; an unknown name is a UsageError that lists the
// plug-ins the folder has.
OpenPlugin openPlugin(const std::string& name, const std::string& folder);

// The index of the parameter with exactly this name; throws UsageError
// naming the parameters the plug-in has.
uint32_t parameterIndex(const PluginInfo& plugin, const std::string& name);

// The settings (name, value) as (index, value); throws UsageError as
// parameterIndex does.
std::vector<std::pair<uint32_t, float>> parameterValues(const PluginInfo& plugin,
                                                        const std::vector<std::pair<std::string, float>>& settings);
