// What the plug-in folder holds and what each library says about itself,
// asked through plugMain as a host asks.
#pragma once

#include <cstdint>
#include <string>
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

// The names of the libraries (<name>.so) in the folder, sorted. Throws
// std::runtime_error when the folder cannot be read or holds none.
std::vector<std::string> pluginNames(const std::string& folder);

// Loads <name>.so from the folder; an unknown name is an error that lists
// the plug-ins the folder has.
PluginLibrary loadPlugin(const std::string& name, const std::string& folder);

PluginInfo describe(const PluginLibrary& library);

// The index of the parameter with exactly this name; throws UsageError
// naming the parameters the plug-in has.
uint32_t parameterIndex(const PluginInfo& plugin, const std::string& name);
