/*
 * Parses and checks the qivxf command line into Options. parseOptions reads the command first and
 * lets --help or -h anywhere turn the run into help. It then walks the remaining arguments: a bare
 * word is render's plug-in name, --single and --force take no value, and every other option
 * allowed for the command takes the next argument, which applyOption converts with the parsers
 * here. Each parser accepts the whole text or throws UsageError with a one-line message.
 * checkCombination then rejects conflicting options, and sheet gets its default file name last.
 */
#include "tools/options.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>

#include "tools/usage_error.h"

namespace {

// These are the upper limits for each --size side and for --steps; the lower limits, 1 and 2, are
// given where wholeNumber is called.
constexpr int kMaxSide = 16384;
constexpr int kMaxSteps = 1000;
constexpr const char* kDefaultSheetFile = "transitions.png";

const char kUsage[] =
    "usage: qivxf list [--plugins DIR]\n"
    "       qivxf render NAME (--sheet FILE | --frames DIR | --animation FILE) [options]\n"
    "       qivxf sheet [--sheet FILE] [options]\n"
    "       qivxf mix A B --transition NAME -o OUT [options]   (qivxf mix --help)\n"
    "       qivxf --help | --version\n"
    "\n"
    "  --plugins DIR        folder of plug-in libraries (default: ../plugins or\n"
    "                       ../lib/freeframe from where qivxf is)\n"
    "  --from A.png         first input (default: built-in colour bars)\n"
    "  --to B.png           second input (default: built-in radial pattern)\n"
    "  --size WxH           frame size without --from/--to (render 320x180, sheet 160x90)\n"
    "  --depth 24|32        bits per pixel of the instance (default 24)\n"
    "  --single             one input through processFrameCopy, as a FreeFrame host\n"
    "  --steps N            N Cross Fade positions from 0 to 1 (render 9, with\n"
    "                       --animation 13; sheet 7)\n"
    "  --fader A,B,...      render: these Cross Fade values, frame after frame\n"
    "  --set \"Name=value\"   render: a parameter by its exact name, value 0 to 1\n"
    "  --sheet FILE         contact sheet PNG (sheet: transitions.png)\n"
    "  --frames DIR         render: one PNG per frame, NAME-000.png and on\n"
    "  --force              render: replace the frames of an earlier run in DIR\n"
    "  --animation FILE     render: a looping animated WebP, about two seconds\n";

// A number from 0 to 1, the whole text and nothing else.
float unitValue(const std::string& text, const std::string& what) {
    // errno is cleared because strtof sets it only on failure, so a leftover ERANGE from an
    // earlier call would reject a good number.
    errno = 0;
    char* end = nullptr;
    const float value = std::strtof(text.c_str(), &end);
    // An empty text leaves end pointing at the terminator, so it needs its own test; trailing text
    // such as "0.5x" stops end early, and isfinite refuses "inf" and "nan".
    if (text.empty() || *end != '\0' || errno == ERANGE || !std::isfinite(value)) {
        throw UsageError(what + ": \"" + text + "\" is not a number");
    }
    if (value < 0.0f || value > 1.0f) throw UsageError(what + ": " + text + " is outside 0 to 1");
    return value;
}

FrameSize frameSize(const std::string& text) {
    // The text is split at the first 'x': "1280x720" gives 1280 and 720, while in "1x2x3" the
    // height text "2x3" fails in wholeNumber.
    const size_t cross = text.find('x');
    const std::string bad = "--size must be WIDTHxHEIGHT, each 1 to " + std::to_string(kMaxSide) +
                            ", not \"" + text + "\"";
    if (cross == std::string::npos) throw UsageError(bad);
    try {
        return {wholeNumber(text.substr(0, cross), "--size", 1, kMaxSide),
                wholeNumber(text.substr(cross + 1), "--size", 1, kMaxSide)};
    } catch (const UsageError&) {
        throw UsageError(bad);
    }
}

int bytesPerPixel(const std::string& depth) {
    // The depth in bits becomes bytes per pixel: 24 gives 3, and 32 gives 4.
    if (depth == "24") return 3;
    if (depth == "32") return 4;
    throw UsageError("--depth must be 24 or 32, not \"" + depth + "\"");
}

std::vector<float> faderValues(const std::string& text) {
    std::vector<float> values;
    size_t start = 0;
    while (true) {
        // When no comma is left, find returns npos, comma - start wraps to a huge count, and
        // substr takes the rest of the text. "0,0.5,1" gives three values; an empty piece, as in
        // "0,,1" or after a trailing comma, is refused by unitValue.
        const size_t comma = text.find(',', start);
        values.push_back(unitValue(text.substr(start, comma - start), "--fader"));
        if (comma == std::string::npos) return values;
        start = comma + 1;
    }
}

std::pair<std::string, float> setting(const std::string& text) {
    std::pair<std::string, float> named = parameterSetting(text);
    // Cross Fade values may come only from --steps or --fader, so naming that parameter here is an
    // error.
    if (named.first == "Cross Fade") throw UsageError("Cross Fade is set by --steps or --fader, not --set");
    return named;
}

// The options each command accepts besides --plugins.
const std::set<std::string>& allowedOptions(const std::string& command) {
    // list has an empty set because --plugins, its one option, is allowed for every command by
    // parseOptions itself.
    static const std::set<std::string> list{};
    static const std::set<std::string> render{"--from", "--to",    "--size",  "--depth", "--single",
                                              "--steps", "--fader", "--set", "--sheet", "--frames",
                                              "--force", "--animation"};
    static const std::set<std::string> sheet{"--from", "--to",    "--size",
                                             "--depth", "--single", "--steps", "--sheet"};
    // Any command other than list or render gets sheet's set; parseOptions has already refused
    // unknown commands before it asks.
    return command == "list" ? list : command == "render" ? render : sheet;
}

void applyOption(Options& options, const std::string& option, const std::string& value) {
    // --single and --force are set by parseOptions itself. An option given twice keeps its last
    // value, except --set, which adds one setting each time.
    if (option == "--plugins") options.pluginFolder = value;
    else if (option == "--from") options.fromFile = value;
    else if (option == "--to") options.toFile = value;
    else if (option == "--size") options.size = frameSize(value);
    else if (option == "--depth") options.bytesPerPixel = bytesPerPixel(value);
    else if (option == "--steps") options.steps = wholeNumber(value, "--steps", 2, kMaxSteps);
    else if (option == "--fader") options.fader = faderValues(value);
    else if (option == "--set") options.settings.push_back(setting(value));
    else if (option == "--sheet") options.sheetFile = value;
    else if (option == "--frames") options.framesFolder = value;
    else if (option == "--animation") options.animationFile = value;
}

void requireExtension(const std::string& option, const std::string& file, const std::string& extension) {
    // An empty name means the option was not given, so only named files are checked; the
    // comparison is exact, so ".PNG" is refused.
    if (!file.empty() && std::filesystem::path(file).extension() != extension) {
        throw UsageError(option + " must name a " + extension + " file, not \"" + file + "\"");
    }
}

void checkCombination(const Options& options) {
    if (options.command == "render") {
        if (options.plugin.empty()) throw UsageError("render needs a plug-in name (see qivxf list)");
        if (options.sheetFile.empty() && options.framesFolder.empty() && options.animationFile.empty()) {
            throw UsageError("render needs --sheet FILE, --frames DIR or --animation FILE");
        }
    }
    requireExtension("--sheet", options.sheetFile, ".png");
    requireExtension("--animation", options.animationFile, ".webp");
    // steps is optional, so this tests whether --steps was given at all, whatever its value.
    if (options.steps && !options.fader.empty()) throw UsageError("--steps and --fader exclude each other");
    if (options.size && (!options.fromFile.empty() || !options.toFile.empty())) {
        throw UsageError("--size cannot be used with --from or --to: the pictures set the size");
    }
    // --single with --from alone is allowed; only a second picture is refused.
    if (options.single && !options.toFile.empty()) {
        throw UsageError("--single draws with one input; --to is not used");
    }
}

}  // namespace

std::pair<std::string, float> parameterSetting(const std::string& text) {
    // The text is split at the last '=', so "a=b=0.5" gives the name "a=b" and the value 0.5; a
    // leading '=' leaves no name and is refused.
    const size_t equals = text.rfind('=');
    if (equals == std::string::npos || equals == 0) {
        throw UsageError("--set needs \"Name=value\", not \"" + text + "\"");
    }
    const std::string name = text.substr(0, equals);
    return {name, unitValue(text.substr(equals + 1), "--set \"" + name + "\"")};
}

int wholeNumber(const std::string& text, const std::string& what, int low, int high) {
    char* end = nullptr;
    errno = 0;
    // strtol accepts a sign and leading spaces, but end must reach the terminator, and ERANGE
    // catches values beyond long before the range test.
    const long value = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || errno == ERANGE || value < low || value > high) {
        throw UsageError(what + " must be a whole number from " + std::to_string(low) + " to " +
                         std::to_string(high) + ", not \"" + text + "\"");
    }
    return int(value);
}

const char* usageText() { return kUsage; }

std::string faderLabel(float value) {
    char text[32];
    // %.3f rounds to three decimals, and trailing zeros are then dropped down to one digit after
    // the point: 0.5 gives "0.500" and then "0.5", 1 gives "1.0", and 1/6 gives "0.167".
    std::snprintf(text, sizeof text, "%.3f", double(value));
    std::string label = text;
    while (label.back() == '0' && label[label.size() - 2] != '.') label.pop_back();
    return label;
}

Options parseOptions(const std::vector<std::string>& arguments) {
    Options options;
    if (arguments.empty()) throw UsageError("no command given; try qivxf --help");
    options.command = arguments[0];
    // Help is answered whatever else the line holds.
    for (const std::string& argument : arguments) {
        if (argument == "--help" || argument == "-h") options.command = "help";
    }
    // help and --version return before any option is checked, so nothing else on the line has to
    // be valid.
    if (options.command == "help" || options.command == "--version") return options;
    if (options.command != "list" && options.command != "render" && options.command != "sheet") {
        throw UsageError("unknown command \"" + options.command + "\"; try qivxf --help");
    }
    for (size_t i = 1; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // Any word not starting with "--" is the plug-in name, accepted once and only for render,
        // so "-x" is a name too; a second word, or a word for another command, is refused.
        if (argument.rfind("--", 0) != 0) {
            if (options.command != "render" || !options.plugin.empty()) {
                throw UsageError("unexpected argument \"" + argument + "\"");
            }
            options.plugin = argument;
        } else if (argument == "--single" && allowedOptions(options.command).count(argument)) {
            options.single = true;
        } else if (argument == "--force" && allowedOptions(options.command).count(argument)) {
            options.force = true;
        } else if (argument == "--plugins" || allowedOptions(options.command).count(argument)) {
            // The next argument is taken as the value whatever it looks like, so "--from --to"
            // names a file called "--to".
            if (i + 1 == arguments.size()) throw UsageError(argument + " needs a value");
            applyOption(options, argument, arguments[++i]);
        } else {
            throw UsageError("unknown option " + argument + " for " + options.command);
        }
    }
    // Combinations are checked only after every argument is read, so options may come in any
    // order.
    checkCombination(options);
    // The default is filled in after the checks; render gets no default because it must name at
    // least one output itself.
    if (options.command == "sheet" && options.sheetFile.empty()) options.sheetFile = kDefaultSheetFile;
    return options;
}
