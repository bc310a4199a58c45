// qivxf: a command-line FreeFrame host for the QivXF transitions. It loads the
// plug-in libraries with dlopen and drives them only through plugMain.
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "tools/commands.h"
#include "tools/mix/mix_command.h"
#include "tools/plugin_folder.h"
#include "tools/usage_error.h"

namespace {

constexpr int kRunFailed = 1;
constexpr int kBadUsage = 2;

void run(const std::vector<std::string>& arguments) {
    // The mix command takes its own arguments, so they are handed on before parseOptions sees
    // them.
    if (!arguments.empty() && arguments[0] == "mix") {
        runMix({arguments.begin() + 1, arguments.end()});
        return;
    }
    Options options = parseOptions(arguments);
    if (options.command == "help") {
        std::fputs(usageText(), stdout);
        return;
    }
    if (options.command == "--version") {
        std::puts("qivxf " QIVXF_VERSION);
        return;
    }
    // The plug-in folder is resolved only after help and version, which need no plug-ins.
    options.pluginFolder = pluginFolder(options.pluginFolder);
    // Commands other than list and render fall through to renderOverview.
    if (options.command == "list") listPlugins(options);
    else if (options.command == "render") renderTransition(options);
    else renderOverview(options);
}

}  // namespace

int main(int argc, char** argv) {
    try {
        run(std::vector<std::string>(argv + 1, argv + argc));
        return 0;
    } catch (const UsageError& error) {
        std::fprintf(stderr, "qivxf: %s\n", error.what());
        return kBadUsage;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "qivxf: %s\n", error.what());
        return kRunFailed;
    }
}
