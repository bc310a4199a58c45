#include "tools/catalog.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include "tools/usage_error.h"

namespace {

constexpr const char* kExtension = ".so";

// A fixed-width field of the information record, NUL-padded or full.
std::string fieldText(const char* field, size_t width) { return std::string(field, strnlen(field, width)); }

std::string joined(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
    return text;
}

}  // namespace

std::vector<std::string> pluginNames(const std::string& folder) {
    std::error_code error;
    std::filesystem::directory_iterator entries(folder, error);
    if (error) throw std::runtime_error("cannot read plug-in folder \"" + folder + "\": " + error.message());
    std::vector<std::string> names;
    for (const auto& entry : entries) {
        if (entry.path().extension() == kExtension) names.push_back(entry.path().stem().string());
    }
    if (names.empty()) throw std::runtime_error("no plug-ins (*.so) in \"" + folder + "\"");
    std::sort(names.begin(), names.end());
    return names;
}

PluginLibrary loadPlugin(const std::string& name, const std::string& folder) {
    const std::vector<std::string> names = pluginNames(folder);
    if (std::find(names.begin(), names.end(), name) == names.end()) {
        throw UsageError("unknown plug-in \"" + name + "\"; \"" + folder + "\" has " + joined(names));
    }
    return PluginLibrary(name, folder);
}

PluginInfo describe(const PluginLibrary& library) {
    const auto* info = static_cast<const PluginInfoStruct*>(library.address(FF_GETINFO));
    const auto* extended = static_cast<const PluginExtendedInfoStruct*>(library.address(FF_GETEXTENDEDINFO));
    if (info == nullptr || extended == nullptr) {
        throw std::runtime_error(library.name() + " gives no information record");
    }
    PluginInfo plugin{fieldText(info->PluginName, sizeof info->PluginName),
                      fieldText(info->PluginUniqueID, sizeof info->PluginUniqueID),
                      extended->PluginMajorVersion, extended->PluginMinorVersion,
                      extended->Description != nullptr ? extended->Description : "", {}};
    const uint32_t count = library.call(FF_GETNUMPARAMETERS);
    if (count == FF_FAIL) throw std::runtime_error(library.name() + " does not tell its parameter count");
    for (uint32_t index = 0; index < count; ++index) {
        const auto* name = static_cast<const char*>(library.address(FF_GETPARAMETERNAME, index));
        const uint32_t bits = library.call(FF_GETPARAMETERDEFAULT, index);
        float defaultValue;
        std::memcpy(&defaultValue, &bits, sizeof defaultValue);
        plugin.parameters.push_back({name != nullptr ? fieldText(name, 16) : "", defaultValue});
    }
    return plugin;
}

uint32_t parameterIndex(const PluginInfo& plugin, const std::string& name) {
    std::vector<std::string> names;
    for (uint32_t index = 0; index < plugin.parameters.size(); ++index) {
        if (plugin.parameters[index].name == name) return index;
        names.push_back("\"" + plugin.parameters[index].name + "\"");
    }
    throw UsageError(plugin.name + " has no parameter \"" + name + "\"; it has " + joined(names));
}
