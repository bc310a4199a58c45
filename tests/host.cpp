/*
 * Provides the test-only helpers around the plug-in host: seeded noise pictures, a readable report
 * of where two pictures first differ, a scratch folder under /tmp, a capture of standard error,
 * the build's list of plug-in names, and a probe for the multi-frame call. StderrCapture points
 * file descriptor 2 at an already unlinked temporary file while it lives and restores it on the
 * first call to text() or at destruction, whichever comes first. TemporaryFolder owns its folder
 * and removes it with its contents when destroyed.
 */
#include "tests/host.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <stdexcept>

Picture randomPicture(int width, int height, int bytesPerPixel, uint32_t seed) {
    // The seed goes through a 32-bit multiply by an odd constant and an add, which wrap modulo
    // 2^32, so distinct seeds always hand distinct start values to sequencePicture.
    return sequencePicture(width, height, bytesPerPixel, seed * 2654435761u + 12345u);
}

std::string firstDifference(const Picture& actual, const Picture& expected) {
    // Sizes are compared first so that the loop can index both byte arrays with the same i.
    if (actual.bytes.size() != expected.bytes.size()) return "sizes differ";
    for (size_t i = 0; i < actual.bytes.size(); ++i) {
        if (actual.bytes[i] != expected.bytes[i]) {
            // The byte index becomes a pixel, then x and y; for example width 7 and 4 bytes per
            // pixel turn i = 30 into pixel 7, so x=0, y=1, byte 2.
            const size_t pixel = i / actual.bytesPerPixel;
            std::ostringstream text;
            text << "first difference at x=" << pixel % actual.width << " y=" << pixel / actual.width
                 << " byte " << i % actual.bytesPerPixel << ": " << int(actual.bytes[i])
                 << " instead of " << int(expected.bytes[i]);
            return text.str();
        }
    }
    return "identical";
}

TemporaryFolder::TemporaryFolder() {
    // mkdtemp rewrites the XXXXXX in place, so the pattern has to be a writable array and not a
    // string literal.
    char pattern[] = "/tmp/qivxf-test-XXXXXX";
    if (mkdtemp(pattern) == nullptr) throw std::runtime_error("cannot make a folder under /tmp");
    fPath = pattern;
}

TemporaryFolder::~TemporaryFolder() { std::filesystem::remove_all(fPath); }

StderrCapture::StderrCapture() {
    // The flush comes before the redirection so that output still buffered goes to the real
    // standard error and not into the capture.
    std::fflush(stderr);
    char path[] = "/tmp/qivxf-stderr-XXXXXX";
    fFileFd = mkstemp(path);
    // Unlinking right away leaves no file behind, and the open descriptor keeps the data readable
    // until it is closed.
    unlink(path);
    fSavedFd = dup(STDERR_FILENO);
    dup2(fFileFd, STDERR_FILENO);
}

std::string StderrCapture::text() {
    // fDone makes this run once; later calls and the destructor return the same stored text
    // without touching the descriptors again.
    if (!fDone) {
        std::fflush(stderr);
        dup2(fSavedFd, STDERR_FILENO);
        close(fSavedFd);
        // The file offset is at the end after the writes, so it is rewound before the text is read
        // back.
        lseek(fFileFd, 0, SEEK_SET);
        char buffer[4096];
        ssize_t count;
        while ((count = read(fFileFd, buffer, sizeof buffer)) > 0) fText.append(buffer, size_t(count));
        close(fFileFd);
        fDone = true;
    }
    return fText;
}

// Calling text() here restores standard error even when a test never asked for the captured text.
StderrCapture::~StderrCapture() { text(); }

std::string defaultPluginFolder() { return QIVXF_PLUGIN_DIR; }

std::vector<std::string> builtPlugins() {
    std::vector<std::string> names;
    // QIVXF_PLUGINS is a comma-separated list, and empty entries are dropped, so "A,,B," yields A
    // and B.
    std::istringstream list(QIVXF_PLUGINS);
    std::string name;
    while (std::getline(list, name, ',')) {
        if (!name.empty()) names.push_back(name);
    }
    return names;
}

bool drawsMultiFrame(const PluginLibrary& library) {
    const PluginInstance instance(library, 2, 2, 4);
    const Picture from(2, 2, 4);
    const Picture to(2, 2, 4, 255);
    Picture output(2, 2, 4);
    instance.set(0, 0.5f);
    // A black 2x2 frame and a white one are mixed at parameter 0 set to 0.5; any answer other than
    // FF_SUCCESS counts as no multi-frame drawing.
    return instance.processMulti(from, &to, output) == FF_SUCCESS;
}
