/*
 * Turns the words after "mix" into MixOptions. parseMixOptions walks the arguments once: each
 * known option and the word after it go to apply, which converts and checks the value, and the
 * first two other words become clips A and B. Every problem throws UsageError with a one-line
 * message. --help or -h returns at once with help set and skips all later checks. Once the loop
 * ends, clip B, --transition and -o must all be present.
 */
#include "tools/mix/mix_options.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <set>

#include "tools/options.h"
#include "tools/usage_error.h"

namespace {

// Passed to wholeNumber as the highest --crf. Whether the chosen encoder takes a crf at all is
// checked later by MediaWriter.
constexpr int kMaxCrf = 63;

// Only these options take the next argument as their value. Any other word that starts with '-'
// and is longer than one character is rejected, so a lone "-" counts as a clip name.
const std::set<std::string> kValueOptions{"--transition", "-o",    "--output", "--duration", "--offset",
                                          "--set",        "--codec", "--crf",  "--plugins"};

const char kMixUsage[] =
    "usage: qivxf mix A B --transition NAME -o OUT [options]\n"
    "\n"
    "Joins clip A and clip B with a transition plug-in: A plays, the transition\n"
    "runs over its last --duration seconds while B starts, then B plays to its\n"
    "end. The output has A's size, frame rate and pixel aspect; B is fitted in\n"
    "with its aspect kept. Sound is cross-faded over the same time.\n"
    "\n"
    "  A, B                 video files, image sequences (img%03d.png) or stills\n"
    "  --transition NAME    the plug-in that draws the transition (see qivxf list)\n"
    "  -o, --output OUT     .mp4 or .mkv (H.264), .webm (VP9), or any FFmpeg knows\n"
    "  --duration S         length of the transition in seconds (default 1)\n"
    "  --offset S           start of the transition in A (default: A's end - S)\n"
    "  --set \"Name=value\"   a parameter of the plug-in, value 0 to 1\n"
    "  --codec NAME         video encoder, e.g. libx264, libvpx-vp9, ffv1 (lossless)\n"
    "  --crf N              constant quality of libx264 or libvpx (lower is better)\n"
    "  --plugins DIR        folder of plug-in libraries (default: ../plugins or\n"
    "                       ../lib/freeframe from where qivxf is)\n";

// The whole text must be a finite, non-negative number that strtod reads. For example, "1.5" gives
// 1.5, while "1.5s" fails because end stops at 's'. "0" passes only when zeroAllowed is set, which
// is true for --offset.
double seconds(const std::string& text, const std::string& option, bool zeroAllowed) {
    // strtod sets ERANGE but never clears it, so a stale value would reject good input.
    errno = 0;
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    // An empty text leaves end at the terminator, so it needs its own check.
    if (text.empty() || *end != '\0' || errno == ERANGE || !std::isfinite(value) || value < 0 ||
        (value == 0 && !zeroAllowed)) {
        throw UsageError(option + " must be a number of seconds" + (zeroAllowed ? "" : " above 0") + ", not \"" +
                         text + "\"");
    }
    return value;
}

// A repeated option overwrites the earlier value, except --set, whose settings accumulate.
void apply(MixOptions& options, const std::string& option, const std::string& value) {
    if (option == "--transition") options.transition = value;
    else if (option == "-o" || option == "--output") options.output = value;
    else if (option == "--duration") options.duration = seconds(value, option, false);
    else if (option == "--offset") options.offset = seconds(value, option, true);
    else if (option == "--codec") options.codec = value;
    else if (option == "--crf") options.crf = wholeNumber(value, option, 0, kMaxCrf);
    else if (option == "--plugins") options.pluginFolder = value;
    else if (option == "--set") {
        options.settings.push_back(parameterSetting(value));
        // The frame loop passes its own Cross Fade to the plug-in for each transition frame, so a
        // user value is refused.
        if (options.settings.back().first == "Cross Fade") {
            throw UsageError("Cross Fade is set by the mix, from 0 to 1 over the transition, not --set");
        }
    }
}

}  // namespace

const char* mixUsageText() { return kMixUsage; }

MixOptions parseMixOptions(const std::vector<std::string>& arguments) {
    MixOptions options;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--help" || argument == "-h") {
            options.help = true;
            return options;
        }
        // The value is taken with ++i whatever it looks like, so "--offset -1" reaches seconds and
        // fails there, not as an unknown option.
        if (argument.size() > 1 && argument[0] == '-') {
            if (!kValueOptions.count(argument)) throw UsageError("unknown option " + argument + " for mix");
            // The option is the last argument, so it has no value.
            if (i + 1 == arguments.size()) throw UsageError(argument + " needs a value");
            apply(options, argument, arguments[++i]);
        } else if (options.first.empty()) options.first = argument;
        else if (options.second.empty()) options.second = argument;
        else throw UsageError("unexpected argument \"" + argument + "\"; mix takes two clips");
    }
    // B is filled only after A, so an empty B also covers a missing A.
    if (options.second.empty()) throw UsageError("mix needs two clips, A and B");
    if (options.transition.empty()) throw UsageError("mix needs --transition NAME (see qivxf list)");
    if (options.output.empty()) throw UsageError("mix needs -o OUT");
    return options;
}
