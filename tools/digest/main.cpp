// qivxf-digest: drives one plug-in library through a fixed script of host
// calls (identity, parameters, all three frame calls at several fader
// positions, sizes and depths) and prints one digest line per call. Two builds
// of a plug-in that print the same lines computed the same pictures; that is
// how the Windows and 32-bit builds are checked against the native one.
//
//   qivxf-digest [--cycles N] [--write DIR | --expect DIR] LIBRARY...
//
// Each library's lines go to (or are compared with) DIR/<library name>.txt.
// --cycles loads, runs and unloads each library N times, as a host switching
// effects does; the first run's lines are the ones written or compared.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/multiframe.h"
#include "tools/digest/library.h"

namespace {

struct Options {
    int cycles = 1;
    std::string write;
    std::string expect;
    std::vector<std::string> libraries;
};

// FNV-1a, 64 bits: enough to tell two pictures apart.
uint64_t digest(const std::vector<uint8_t>& bytes) {
    uint64_t hash = 1469598103934665603ull;
    for (uint8_t byte : bytes) hash = (hash ^ byte) * 1099511628211ull;
    return hash;
}

std::vector<uint8_t> noisePicture(size_t bytes, uint32_t seed) {
    std::vector<uint8_t> picture(bytes);
    uint32_t state = seed;
    for (uint8_t& byte : picture) {
        state = state * 1664525u + 1013904223u;
        byte = static_cast<uint8_t>(state >> 24);
    }
    return picture;
}

class Script {
public:
    explicit Script(const PluginModule& module) : module_(module) {}

    std::string run() {
        identity();
        const int sizes[][2] = {{33, 17}, {64, 36}};
        for (int bytesPerPixel : {3, 4}) {
            for (const auto& size : sizes) frames(size[0], size[1], bytesPerPixel);
        }
        return out_.str();
    }

private:
    void identity() {
        const auto* info = static_cast<const PluginInfoStruct*>(module_.call(FF_GETINFO, nullptr).PointerValue);
        if (info == nullptr) throw std::runtime_error("no info record");
        out_ << "info " << std::string(info->PluginUniqueID, 4) << ' '
             << std::string(info->PluginName, strnlen(info->PluginName, 16)) << '\n';
        const auto* extended =
            static_cast<const PluginExtendedInfoStruct*>(module_.call(FF_GETEXTENDEDINFO, nullptr).PointerValue);
        out_ << "version " << extended->PluginMajorVersion << '.' << extended->PluginMinorVersion << ' '
             << extended->Description << '\n';
        paramCount_ = module_.call(FF_GETNUMPARAMETERS, 0u);
        crossFade_ = -1;
        for (uint32_t index = 0; index < paramCount_; ++index) {
            FFMixed value{};
            value.UIntValue = index;
            const char* name = static_cast<const char*>(module_.call(FF_GETPARAMETERNAME, value).PointerValue);
            const float defaultValue = module_.call(FF_GETPARAMETERDEFAULT, value).FloatValue;
            out_ << "param " << index << ' ' << name << ' ' << defaultValue << ' '
                 << module_.call(FF_GETPARAMETERTYPE, index) << '\n';
            if (std::strcmp(name, "Cross Fade") == 0) crossFade_ = static_cast<int>(index);
        }
    }

    void set(void* instance, uint32_t index, float value) {
        SetParameterStruct record{};
        record.ParameterNumber = index;
        record.NewParameterValue.FloatValue = value;
        module_.call(FF_SETPARAMETER, &record, instance);
    }

    // Every parameter other than the fader: its default, 0, 1, or a spread of values.
    void applySetting(void* instance, int setting) {
        for (uint32_t index = 0; index < paramCount_; ++index) {
            if (static_cast<int>(index) == crossFade_) continue;
            FFMixed value{};
            value.UIntValue = index;
            float chosen = module_.call(FF_GETPARAMETERDEFAULT, value).FloatValue;
            if (setting == 1) chosen = 0.0f;
            if (setting == 2) chosen = 1.0f;
            if (setting == 3) chosen = static_cast<float>((index * 37 + 13) % 100) / 100.0f;
            set(instance, index, chosen);
        }
    }

    void frames(int width, int height, int bytesPerPixel) {
        VideoInfoStruct video{uint32_t(width), uint32_t(height), bytesPerPixel == 4 ? 2u : 1u, 1u};
        const FFMixed answer = module_.call(FF_INSTANTIATE, &video);
        if (answer.PointerValue == nullptr || answer.UIntValue == FF_FAIL) throw std::runtime_error("instantiate failed");
        void* instance = answer.PointerValue;
        const size_t bytes = size_t(width) * height * bytesPerPixel;
        const std::vector<uint8_t> from = noisePicture(bytes, 1u + width);
        const std::vector<uint8_t> to = noisePicture(bytes, 7u + height);
        const float faders[] = {0.0f, 0.1f, 0.37f, 0.5f, 0.73f, 1.0f, 0.6f};
        for (int setting = 0; setting < 4; ++setting) {
            applySetting(instance, setting);
            for (float fader : faders) {
                if (crossFade_ >= 0) set(instance, uint32_t(crossFade_), fader);
                std::ostringstream label;
                label << width << 'x' << height << 'x' << bytesPerPixel << " setting " << setting << " fader "
                      << fader;
                threeCalls(instance, label.str(), width, height, bytesPerPixel, from, to);
            }
        }
        module_.call(FF_DEINSTANTIATE, 0u, instance);
    }

    void threeCalls(void* instance, const std::string& label, int width, int height, int bytesPerPixel,
                    const std::vector<uint8_t>& from, const std::vector<uint8_t>& to) {
        std::vector<uint8_t> frame = from;
        uint32_t answer = module_.call(FF_PROCESSFRAME, frame.data(), instance).UIntValue;
        line(label, "frame", answer, frame);

        std::vector<uint8_t> output(from.size(), 0x5A);
        void* inputs[1] = {const_cast<uint8_t*>(from.data())};
        ProcessFrameCopyStruct copy{1, inputs, output.data()};
        answer = module_.call(FF_PROCESSFRAMECOPY, &copy, instance).UIntValue;
        line(label, "copy", answer, output);

        std::vector<uint8_t> multiOutput(from.size(), 0x5A);
        FrameImage images[3] = {
            {kFormatRgb, bytesPerPixel, const_cast<uint8_t*>(from.data()), width, height, nullptr, {0, 0}},
            {kFormatRgb, bytesPerPixel, const_cast<uint8_t*>(to.data()), width, height, nullptr, {0, 0}},
            {kFormatRgb, bytesPerPixel, multiOutput.data(), width, height, nullptr, {0, 0}}};
        MultiFrame record{};
        record.fNumInputs = 2;
        record.fInputs[0] = &images[0];
        record.fInputs[1] = &images[1];
        record.fNumOutputs = 1;
        record.fOutputs[0] = &images[2];
        answer = module_.call(QIV_PROCESSFRAMEMULTI, &record, instance).UIntValue;
        line(label, "multi", answer, multiOutput);
    }

    void line(const std::string& label, const char* call, uint32_t answer, const std::vector<uint8_t>& picture) {
        char hex[17];
        std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(digest(picture)));
        out_ << label << ' ' << call << ' ' << answer << ' ' << hex << '\n';
    }

    const PluginModule& module_;
    std::ostringstream out_;
    uint32_t paramCount_ = 0;
    int crossFade_ = -1;
};

std::string readFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) throw std::runtime_error("cannot read " + path);
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::string withoutReturns;
    for (char c : text) {
        if (c != '\r') withoutReturns += c;
    }
    return withoutReturns;
}

// Prints the lines that differ; answers whether there were none.
bool compare(const std::string& actual, const std::string& expected) {
    std::istringstream actualLines(actual), expectedLines(expected);
    std::string a, e;
    int differences = 0;
    while (true) {
        const bool moreActual = static_cast<bool>(std::getline(actualLines, a));
        const bool moreExpected = static_cast<bool>(std::getline(expectedLines, e));
        if (!moreActual && !moreExpected) break;
        if (a != e || moreActual != moreExpected) {
            if (++differences <= 10) std::printf("differs: got \"%s\", expected \"%s\"\n", a.c_str(), e.c_str());
        }
        if (!moreActual) a.clear();
        if (!moreExpected) e.clear();
    }
    if (differences > 0) std::printf("%d lines differ\n", differences);
    return differences == 0;
}

Options parse(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        const bool hasValue = i + 1 < argc;
        if (argument == "--cycles" && hasValue) {
            options.cycles = std::atoi(argv[++i]);
        } else if (argument == "--write" && hasValue) {
            options.write = argv[++i];
        } else if (argument == "--expect" && hasValue) {
            options.expect = argv[++i];
        } else if (argument.rfind("--", 0) != 0) {
            options.libraries.push_back(argument);
        } else {
            throw std::runtime_error("unexpected argument " + argument);
        }
    }
    if (options.libraries.empty() || options.cycles < 1) {
        throw std::runtime_error("usage: qivxf-digest [--cycles N] [--write DIR | --expect DIR] LIBRARY...");
    }
    return options;
}

// The library's file name without folder and extension: QivXFBlack1.
std::string baseName(const std::string& path) {
    const size_t slash = path.find_last_of("/\\");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    return name.substr(0, name.find_last_of('.'));
}

// Runs one library's cycles; answers whether its lines are as expected.
bool check(const Options& options, const std::string& library) {
    std::string first;
    for (int cycle = 0; cycle < options.cycles; ++cycle) {
        PluginModule module(library);
        std::string lines = Script(module).run();
        if (cycle == 0) first = std::move(lines);
    }
    const std::string file = baseName(library) + ".txt";
    if (!options.write.empty()) std::ofstream(options.write + "/" + file, std::ios::binary) << first;
    if (options.write.empty() && options.expect.empty()) std::fputs(first.c_str(), stdout);
    const bool same = options.expect.empty() || compare(first, readFile(options.expect + "/" + file));
    std::printf("%s %s: %d cycles\n", same ? "ok" : "FAILED", library.c_str(), options.cycles);
    return same;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        const Options options = parse(argc, argv);
        int failed = 0;
        for (const std::string& library : options.libraries) {
            if (!check(options, library)) ++failed;
        }
        std::printf("%zu libraries, %d failed\n", options.libraries.size(), failed);
        return failed == 0 ? 0 : 1;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "qivxf-digest: %s\n", error.what());
        return 2;
    }
}
