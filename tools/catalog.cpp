/*
 * Lists a folder's .so libraries, loads each one and reads its information record through plugMain
 * into a PluginInfo, then maps parameter names to indices. libraryNames feeds both scan, which
 * tries every library and keeps each failure's message, and openPlugin, which checks one name
 * before loading it. describe runs inside the OpenPlugin constructor, so a library that loads
 * gives either a PluginInfo or a runtime_error. parameterIndex and parameterValues use only the
 * stored PluginInfo and call no library.
 */
#include "tools/catalog.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include "tools/usage_error.h"

namespace {

constexpr const char* kExtension = ".so";

// A fixed-width field of the information record, NUL-padded or full.
std::string fieldText(const char* field, size_t width) { return std::string(field, strnlen(field, width)); }

// Names are separated by ", "; an empty list gives an empty string.
std::string joined(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
    return text;
}

std::string libraryPath(const std::string& name, const std::string& folder) {
    return folder + "/" + name + kExtension;
}

// The names of the libraries (<name>.so) in the folder, sorted.
std::vector<std::string> libraryNames(const std::string& folder) {
    // The error_code overload reports an unreadable folder here instead of throwing
    // filesystem_error, so the message can name the folder.
    std::error_code error;
    std::filesystem::directory_iterator entries(folder, error);
    if (error) throw std::runtime_error("cannot read plug-in folder \"" + folder + "\": " + error.message());
    std::vector<std::string> names;
    for (const auto& entry : entries) {
        if (entry.path().extension() == kExtension) names.push_back(entry.path().stem().string());
    }
    // Throwing here guarantees that scan always has at least one name to sort into plugins or
    // skipped.
    if (names.empty()) throw std::runtime_error("no plug-ins (*.so) in \"" + folder + "\"");
    std::sort(names.begin(), names.end());
    return names;
}

PluginInfo describe(const PluginLibrary& library, const std::string& path) {
    // Both records are needed; a library that gives neither is treated as not a plug-in.
    const auto* info = static_cast<const PluginInfoStruct*>(library.address(FF_GETINFO));
    const auto* extended = static_cast<const PluginExtendedInfoStruct*>(library.address(FF_GETEXTENDEDINFO));
    if (info == nullptr || extended == nullptr) throw std::runtime_error(path + " gives no information record");
    PluginInfo plugin{fieldText(info->PluginName, sizeof info->PluginName),
                      fieldText(info->PluginUniqueID, sizeof info->PluginUniqueID),
                      extended->PluginMajorVersion, extended->PluginMinorVersion,
                      extended->Description != nullptr ? extended->Description : "", {}};
    const uint32_t count = library.call(FF_GETNUMPARAMETERS);
    if (count == FF_FAIL) throw std::runtime_error(path + " does not tell its parameter count");
    for (uint32_t index = 0; index < count; ++index) {
        const auto* name = static_cast<const char*>(library.address(FF_GETPARAMETERNAME, index));
        // The default comes back as the raw 32 bits of a float in the return value; memcpy
        // reinterprets those bits without violating aliasing rules.
        const uint32_t bits = library.call(FF_GETPARAMETERDEFAULT, index);
        float defaultValue;
        std::memcpy(&defaultValue, &bits, sizeof defaultValue);
        // Parameter names are fixed 16-byte fields; a null name becomes an empty string.
        plugin.parameters.push_back({name != nullptr ? fieldText(name, 16) : "", defaultValue});
    }
    return plugin;
}

struct FolderScan {
    std::vector<FolderPlugin> plugins;
    std::vector<std::string> skipped;  // why each other library is not a plug-in
};

FolderScan scan(const std::string& folder) {
    FolderScan contents;
    for (const std::string& name : libraryNames(folder)) {
        try {
            // Only the info is copied out; the OpenPlugin goes out of scope at the end of each
            // pass.
            const OpenPlugin plugin(name, folder);
            contents.plugins.push_back({name, plugin.info});
        } catch (const std::runtime_error& error) {
            // Only std::runtime_error is caught, so any other exception ends the whole scan.
            contents.skipped.push_back(error.what());
        }
    }
    return contents;
}

std::vector<std::string> namesOf(const std::vector<FolderPlugin>& plugins) {
    std::vector<std::string> names;
    for (const FolderPlugin& plugin : plugins) names.push_back(plugin.name);
    return names;
}

}  // namespace

// library is declared before info, so it is loaded before describe reads from it.
OpenPlugin::OpenPlugin(const std::string& name, const std::string& folder)
    : library(name, folder), info(describe(library, libraryPath(name, folder))) {}

std::vector<FolderPlugin> folderPlugins(const std::string& folder) {
    const FolderScan contents = scan(folder);
    if (contents.plugins.empty()) {
        // Since libraryNames never returns an empty list, no plug-ins means at least one skipped
        // reason, so this cannot underflow; three skipped gives the first reason plus "(and 2
        // more)".
        const size_t others = contents.skipped.size() - 1;
        throw std::runtime_error("no FreeFrame plug-ins in \"" + folder + "\"; " + contents.skipped.front() +
                                 (others > 0 ? " (and " + std::to_string(others) + " more)" : ""));
    }
    for (const std::string& reason : contents.skipped) {
        std::fprintf(stderr, "qivxf: skipped, not a plug-in: %s\n", reason.c_str());
    }
    return contents.plugins;
}

OpenPlugin openPlugin(const std::string& name, const std::string& folder) {
    const std::vector<std::string> names = libraryNames(folder);
    // A name with no .so file is a usage error listing the real plug-ins, which needs a full scan;
    // a file that exists but is no plug-in throws runtime_error from OpenPlugin instead.
    if (std::find(names.begin(), names.end(), name) == names.end()) {
        throw UsageError("unknown plug-in \"" + name + "\"; \"" + folder + "\" has " +
                         joined(namesOf(scan(folder).plugins)));
    }
    return OpenPlugin(name, folder);
}

uint32_t parameterIndex(const PluginInfo& plugin, const std::string& name) {
    std::vector<std::string> names;
    // Stops at the first exact match; the names collected so far are used only when none matches.
    for (uint32_t index = 0; index < plugin.parameters.size(); ++index) {
        if (plugin.parameters[index].name == name) return index;
        names.push_back("\"" + plugin.parameters[index].name + "\"");
    }
    throw UsageError(plugin.name + " has no parameter \"" + name + "\"; it has " + joined(names));
}

std::vector<std::pair<uint32_t, float>> parameterValues(const PluginInfo& plugin,
                                                        const std::vector<std::pair<std::string, float>>& settings) {
    std::vector<std::pair<uint32_t, float>> values;
    // Keeps the settings' order and any repeated names; the first unknown name throws and nothing
    // is returned.
    for (const auto& [name, value] : settings) values.emplace_back(parameterIndex(plugin, name), value);
    return values;
}
