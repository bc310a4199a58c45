// qivxf-digest: drives one plug-in library through a fixed script of host
// calls (identity, parameters, all three frame calls at several fader
// positions, sizes and depths, in-place calls, fader sequences, two instances)
// and prints one digest line per call. Two builds of a plug-in that print the
// same lines computed the same pictures: every build is checked against the
// lines committed in tests/golden/.
//
//   qivxf-digest [--cycles N] [--vector-path NAME] [--write DIR | --expect DIR] LIBRARY...
//
// Each library's lines go to (or are compared with) DIR/<library name>.txt.
// --cycles loads, runs and unloads each library N times, as a host switching
// effects does: the first load runs the whole script, whose lines are the ones
// written or compared; every further load asks the identity and draws one
// frame of every call at each depth. --vector-path has the libraries draw on
// that path (QIVXF_VECTOR_PATH); where the processor does not run it, the
// program says so and exits with 77, a skip to ctest.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/vector_paths.h"
#include "host/plugin_host.h"

namespace {

struct Options {
    int cycles = 1;
    std::string vectorPath;
    std::string write;
    std::string expect;
    std::vector<std::string> libraries;
};

// FNV-1a, 64 bits: enough to tell two pictures apart.
uint64_t digest(const Picture& picture) {
    uint64_t hash = 1469598103934665603ull;
    for (uint8_t byte : picture.bytes) hash = (hash ^ byte) * 1099511628211ull;
    return hash;
}

// Parameter indices are looked up by name, so the script fits every plug-in.
// The lines are those of a library's first load in a fresh process: the
// random generator of QivXFNoise1, QivXFPixels1 and QivXFPixels2 lives as
// long as the process and carries on where an earlier load left it.
class Script {
public:
    explicit Script(const PluginLibrary& library) : fLibrary(library) {}

    std::string run() {
        identity();
        // Odd and even sides, a single row, a single column and a single pixel.
        const int sizes[][2] = {{33, 17}, {64, 36}, {1, 9}, {12, 1}, {1, 1}, {16, 15}};
        for (int bytesPerPixel : {3, 4}) {
            for (const auto& size : sizes) frames(size[0], size[1], bytesPerPixel);
        }
        for (int bytesPerPixel : {3, 4}) faderSequences(bytesPerPixel);
        twoInstances();
        switchRebuilds();
        return fOut.str();
    }

    // What a host switching effects asks on every further load: the identity
    // and one frame of every call at each depth. Under an emulator the whole
    // script takes seconds a load; this keeps twenty loads cheap.
    std::string reload() {
        identity();
        for (int bytesPerPixel : {3, 4}) frames(33, 17, bytesPerPixel);
        return fOut.str();
    }

private:
    // A live instance and the two pictures it is given.
    struct Instance {
        Instance(const PluginLibrary& library, int width, int height, int bytesPerPixel)
            : plugin(library, width, height, bytesPerPixel),
              from(sequencePicture(width, height, bytesPerPixel, 1u + width)),
              to(sequencePicture(width, height, bytesPerPixel, 7u + height)) {}
        PluginInstance plugin;
        Picture from;
        Picture to;
    };

    void identity() {
        const auto* info = static_cast<const PluginInfoStruct*>(fLibrary.address(FF_GETINFO));
        if (info == nullptr) throw std::runtime_error("no info record");
        fOut << "info " << std::string(info->PluginUniqueID, 4) << ' '
             << std::string(info->PluginName, strnlen(info->PluginName, 16)) << '\n';
        const auto* extended =
            static_cast<const PluginExtendedInfoStruct*>(fLibrary.address(FF_GETEXTENDEDINFO));
        fOut << "version " << extended->PluginMajorVersion << '.' << extended->PluginMinorVersion << ' '
             << extended->Description << '\n';
        fOut << "about " << extended->About << '\n';
        fParamCount = fLibrary.call(FF_GETNUMPARAMETERS);
        for (uint32_t index = 0; index < fParamCount; ++index) {
            FFMixed value{};
            value.UIntValue = index;
            const char* name = static_cast<const char*>(fLibrary.address(FF_GETPARAMETERNAME, index));
            const float defaultValue = fLibrary.call(FF_GETPARAMETERDEFAULT, value).FloatValue;
            fOut << "param " << index << ' ' << name << ' ' << defaultValue << ' '
                 << fLibrary.call(FF_GETPARAMETERTYPE, index) << '\n';
            fNames.emplace_back(name);
        }
        fHasMultiFrame = hasMultiFrameCall();
        fOut << "multi-frame call " << (fHasMultiFrame ? "yes" : "no") << '\n';
    }

    int indexOf(const char* name) const {
        for (size_t index = 0; index < fNames.size(); ++index) {
            if (fNames[index] == name) return static_cast<int>(index);
        }
        return -1;
    }

    // Whether function code 16 draws: a 1 x 1 frame through it answers 0.
    bool hasMultiFrameCall() const {
        const Instance probe(fLibrary, 1, 1, 4);
        Picture output(1, 1, 4);
        return probe.plugin.processMulti(probe.from, &probe.to, output) == FF_SUCCESS;
    }

    void set(const Instance& instance, const char* name, float value) const {
        const int index = indexOf(name);
        if (index >= 0) instance.plugin.set(static_cast<uint32_t>(index), value);
    }

    // Every parameter other than the fader: its default, 0, 1, or a spread of values.
    void applySetting(const Instance& instance, int setting) const {
        const int crossFade = indexOf("Cross Fade");
        for (uint32_t index = 0; index < fParamCount; ++index) {
            if (static_cast<int>(index) == crossFade) continue;
            FFMixed value{};
            value.UIntValue = index;
            float chosen = fLibrary.call(FF_GETPARAMETERDEFAULT, value).FloatValue;
            if (setting == 1) chosen = 0.0f;
            if (setting == 2) chosen = 1.0f;
            if (setting == 3) chosen = static_cast<float>((index * 37 + 13) % 100) / 100.0f;
            instance.plugin.set(index, chosen);
        }
    }

    static std::string sizeLabel(const Instance& instance) {
        std::ostringstream label;
        label << instance.from.width << 'x' << instance.from.height << 'x' << instance.from.bytesPerPixel;
        return label.str();
    }

    void frames(int width, int height, int bytesPerPixel) {
        const Instance instance(fLibrary, width, height, bytesPerPixel);
        const float faders[] = {0.0f, 0.1f, 0.37f, 0.5f, 0.73f, 1.0f, 0.6f};
        for (int setting = 0; setting < 4; ++setting) {
            applySetting(instance, setting);
            for (float fader : faders) {
                set(instance, "Cross Fade", fader);
                std::ostringstream label;
                label << sizeLabel(instance) << " setting " << setting << " fader " << fader;
                threeCalls(instance, label.str());
            }
        }
    }

    // The fader up through both ends and back down, as a host moves it, under
    // each combination of Ping Pong and Reverse: the direction state carries
    // from frame to frame.
    void faderSequences(int bytesPerPixel) {
        const float faders[] = {0.0f, 0.2f, 0.5f, 0.8f, 1.0f, 0.7f, 0.4f, 0.4f, 0.1f, 0.0f, 0.3f, 0.6f, 0.55f};
        for (float pingPong : {0.0f, 1.0f}) {
            for (float reverse : {0.0f, 1.0f}) {
                const Instance instance(fLibrary, 29, 19, bytesPerPixel);
                set(instance, "Ping Pong", pingPong);
                set(instance, "Reverse", reverse);
                int step = 0;
                for (float fader : faders) {
                    set(instance, "Cross Fade", fader);
                    std::ostringstream label;
                    label << sizeLabel(instance) << " ping pong " << pingPong << " reverse " << reverse << " step "
                          << step++ << " fader " << fader;
                    twoInputCall(instance, label.str());
                }
            }
        }
    }

    // Two live instances of other geometry and settings, their frames taking
    // turns: neither may see the other's state.
    void twoInstances() {
        const Instance first(fLibrary, 31, 18, 4);
        const Instance second(fLibrary, 18, 31, 3);
        applySetting(first, 3);
        applySetting(second, 2);
        const float faders[] = {0.25f, 0.5f, 0.9f, 0.3f};
        int step = 0;
        for (float fader : faders) {
            set(first, "Cross Fade", fader);
            set(second, "Cross Fade", 1.0f - fader);
            twoInputCall(first, "two instances, first, step " + std::to_string(step));
            twoInputCall(second, "two instances, second, step " + std::to_string(step));
            ++step;
        }
    }

    // "Switch" changing side deals new positions, at the ends of the fader too.
    void switchRebuilds() {
        if (indexOf("Switch") < 0) return;
        const Instance instance(fLibrary, 40, 30, 4);
        const float steps[][2] = {{0.5f, 0.0f}, {0.5f, 0.7f}, {0.5f, 0.9f}, {0.0f, 0.2f},
                                  {0.5f, 0.2f}, {1.0f, 0.6f}, {0.4f, 0.6f}, {0.4f, 0.1f}};
        int step = 0;
        for (const auto& fadeAndSwitch : steps) {
            set(instance, "Cross Fade", fadeAndSwitch[0]);
            set(instance, "Switch", fadeAndSwitch[1]);
            std::ostringstream label;
            label << sizeLabel(instance) << " switch step " << step++ << " fader " << fadeAndSwitch[0] << " switch "
                  << fadeAndSwitch[1];
            twoInputCall(instance, label.str());
        }
    }

    // The two-input call where there is one, else processFrameCopy.
    void twoInputCall(const Instance& instance, const std::string& label) {
        Picture output = unwritten(instance);
        const uint32_t answer = fHasMultiFrame ? instance.plugin.processMulti(instance.from, &instance.to, output)
                                               : instance.plugin.processFrameCopy(instance.from, output);
        line(label, fHasMultiFrame ? "multi" : "copy", answer, output);
    }

    // An output of the instance's geometry that shows which bytes a call left alone.
    static Picture unwritten(const Instance& instance) {
        return Picture(instance.from.width, instance.from.height, instance.from.bytesPerPixel, 0x5A);
    }

    // Every frame call, with separate buffers and with the output in place of
    // an input, as hosts are allowed to hand them.
    void threeCalls(const Instance& instance, const std::string& label) {
        const PluginInstance& plugin = instance.plugin;
        Picture frame = instance.from;
        line(label, "frame", plugin.processFrame(frame), frame);

        Picture output = unwritten(instance);
        line(label, "copy", plugin.processFrameCopy(instance.from, output), output);
        Picture inPlace = instance.from;
        line(label, "copy in place", plugin.processFrameCopy(inPlace, inPlace), inPlace);

        Picture multiOutput = unwritten(instance);
        line(label, "multi", plugin.processMulti(instance.from, &instance.to, multiOutput), multiOutput);
        Picture single = unwritten(instance);
        line(label, "multi one input", plugin.processMulti(instance.from, nullptr, single), single);
        Picture first = instance.from;
        line(label, "multi output is input 1", plugin.processMulti(first, &instance.to, first), first);
        Picture second = instance.to;
        line(label, "multi output is input 2", plugin.processMulti(instance.from, &second, second), second);
    }

    void line(const std::string& label, const char* call, uint32_t answer, const Picture& picture) {
        char hex[17];
        std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(digest(picture)));
        fOut << label << ' ' << call << ' ' << answer << ' ' << hex << '\n';
    }

    const PluginLibrary& fLibrary;
    std::ostringstream fOut;
    uint32_t fParamCount = 0;
    std::vector<std::string> fNames;
    bool fHasMultiFrame = false;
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
        } else if (argument == "--vector-path" && hasValue) {
            options.vectorPath = argv[++i];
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
        throw std::runtime_error(
            "usage: qivxf-digest [--cycles N] [--vector-path NAME] [--write DIR | --expect DIR] LIBRARY...");
    }
    return options;
}

// The folder of a library's path: "." for a bare file name.
std::string folderOf(const std::string& path) {
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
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
        const PluginLibrary loaded(baseName(library), folderOf(library));
        if (cycle == 0) {
            first = Script(loaded).run();
        } else {
            Script(loaded).reload();
        }
    }
    const std::string file = baseName(library) + ".txt";
    if (!options.write.empty()) std::ofstream(options.write + "/" + file, std::ios::binary) << first;
    if (options.write.empty() && options.expect.empty()) std::fputs(first.c_str(), stdout);
    const bool same = options.expect.empty() || compare(first, readFile(options.expect + "/" + file));
    std::printf("%s %s: %d cycles\n", same ? "ok" : "FAILED", library.c_str(), options.cycles);
    return same;
}

// The path by its name, or an error that lists the names.
VectorPath namedVectorPath(const std::string& name) {
    std::string names;
    for (int index = 0; index < kVectorPathCount; ++index) {
        const auto path = static_cast<VectorPath>(index);
        if (name == vectorPathName(path)) return path;
        names += std::string(index == 0 ? "" : ", ") + vectorPathName(path);
    }
    throw std::runtime_error("unknown vector path " + name + " (one of " + names + ")");
}

}  // namespace

int main(int argc, char** argv) {
    try {
        const Options options = parse(argc, argv);
        if (!options.vectorPath.empty()) {
            if (!processorRuns(namedVectorPath(options.vectorPath))) {
                std::printf("skipped: this processor does not run the %s path\n", options.vectorPath.c_str());
                return 77;
            }
#ifdef _WIN32
            _putenv(("QIVXF_VECTOR_PATH=" + options.vectorPath).c_str());
#else
            setenv("QIVXF_VECTOR_PATH", options.vectorPath.c_str(), 1);
#endif
        }
        int failed = 0;
        for (const std::string& library : options.libraries) {
            if (!check(options, library)) ++failed;
        }
        std::printf("%zu libraries, %d failed%s%s\n", options.libraries.size(), failed,
                    options.vectorPath.empty() ? "" : ", vector path ", options.vectorPath.c_str());
        return failed == 0 ? 0 : 1;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "qivxf-digest: %s\n", error.what());
        return 2;
    }
}
