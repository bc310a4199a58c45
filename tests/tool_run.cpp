/*
 * Runs a program as a child process for tests and returns its exit status with what it wrote to
 * standard output and standard error, and it reads and writes PNG files with libpng and searches
 * one picture for another. runProgram builds the argument list and any pseudo-terminal before
 * fork, then sets up redirection, identity and resource limits in the child before exec. Output
 * goes to files in a TempFolder that is removed when runProgram returns; standard error goes
 * either to a file or to a pseudo-terminal that the parent drains while the child runs.
 */
#include "tests/tool_run.h"

#include <fcntl.h>
#include <png.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace {

// The user and group id the child switches to when it must drop root rights.
constexpr uid_t kNobody = 65534;

std::string contentOf(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

bool sameColourAt(const Picture& whole, const Picture& part, int left, int top) {
    for (int y = 0; y < part.height; ++y) {
        for (int x = 0; x < part.width; ++x) {
            // Only the first three bytes of each pixel are compared, so a fourth byte never
            // affects a match.
            if (std::memcmp(whole.pixel(left + x, top + y), part.pixel(x, y), 3) != 0) return false;
        }
    }
    return true;
}

// A pseudo-terminal: the child writes to its terminal side, the test reads
// what the terminal shows from the other.
struct Terminal {
    int host = -1;
    int child = -1;
};

Terminal openTerminal() {
    Terminal terminal;
    // O_NOCTTY keeps the test process from taking this terminal as its controlling terminal.
    terminal.host = posix_openpt(O_RDWR | O_NOCTTY);
    // grantpt and unlockpt must both succeed before the other side can be opened through ptsname.
    if (terminal.host < 0 || grantpt(terminal.host) != 0 || unlockpt(terminal.host) != 0) {
        throw std::runtime_error("cannot open a pseudo-terminal");
    }
    terminal.child = open(ptsname(terminal.host), O_RDWR | O_NOCTTY);
    if (terminal.child < 0) throw std::runtime_error("cannot open the pseudo-terminal's other side");
    return terminal;
}

}  // namespace

ToolRun runTool(const std::vector<std::string>& arguments, const RunConditions& conditions) {
    return runProgram(QIVXF_TOOL, arguments, conditions);
}

std::string toolFile() { return QIVXF_TOOL; }

ToolRun runProgram(const std::string& program, const std::vector<std::string>& arguments,
                   const RunConditions& conditions) {
    const TempFolder captured;
    const std::string outPath = captured.file("out");
    const std::string errPath = captured.file("err");
    // The argument vector is built before fork because the child may only make async-signal-safe
    // calls, and allocating is not one of them.
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    // Opened before fork so the child inherits both ends; when no terminal is asked for, both
    // descriptors stay -1 and are never used.
    const Terminal terminal = conditions.terminal ? openTerminal() : Terminal{};
    const pid_t child = fork();
    if (child == 0) {
        // Only async-signal-safe calls between fork and exec: the test process has threads.
        const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = conditions.terminal ? terminal.child : open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // Status 127 reports any setup failure in the child, the same status as a failed execv.
        if (out < 0 || err < 0 || dup2(out, STDOUT_FILENO) < 0 || dup2(err, STDERR_FILENO) < 0) _exit(127);
        // The group is changed first, because once the user id is no longer root setgid would be
        // refused.
        if (conditions.withoutRootRights && geteuid() == 0 && (setgid(kNobody) != 0 || setuid(kNobody) != 0)) {
            _exit(127);
        }
        if (conditions.largestFile != 0) {
            // Past the limit a write fails with EFBIG, as on a full disk, instead of a signal.
            const rlimit limit{conditions.largestFile, conditions.largestFile};
            if (signal(SIGXFSZ, SIG_IGN) == SIG_ERR || setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(127);
        }
        if (conditions.addressSpace != 0) {
            const rlimit limit{conditions.addressSpace, conditions.addressSpace};
            if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(127);
        }
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    std::string onTerminal;
    if (conditions.terminal) {
        // The parent closes its copy of the child's side so that read stops returning data once
        // the child, the last holder, exits.
        close(terminal.child);
        // Read while the child writes, until its side closes when it exits.
        char buffer[4096];
        for (ssize_t length; (length = read(terminal.host, buffer, sizeof buffer)) > 0;) {
            onTerminal.append(buffer, size_t(length));
        }
        close(terminal.host);
    }
    int wait = 0;
    // Reading the terminal to its end first keeps a child that fills the terminal buffer from
    // blocking while the parent waits.
    waitpid(child, &wait, 0);
    // A child ended by a signal gives status -1.
    return {WIFEXITED(wait) ? WEXITSTATUS(wait) : -1, contentOf(outPath),
            conditions.terminal ? onTerminal : contentOf(errPath)};
}

TempFolder::TempFolder() {
    // mkdtemp replaces the six X characters in place, so the buffer must be writable and then
    // holds the new folder's name.
    char pattern[] = "/tmp/qivxf-tool-test-XXXXXX";
    if (mkdtemp(pattern) == nullptr) throw std::runtime_error("cannot make a temporary folder");
    fPath = pattern;
}

TempFolder::~TempFolder() {
    std::error_code ignored;
    // Errors are ignored so that the destructor never throws.
    std::filesystem::remove_all(fPath, ignored);
}

void writeTestPng(const std::string& path, const Picture& picture) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(picture.width);
    image.height = png_uint_32(picture.height);
    image.format = picture.bytesPerPixel == 4 ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    // A row stride of 0 lets libpng derive each row's length from the width and the format.
    if (!png_image_write_to_file(&image, path.c_str(), 0, picture.bytes.data(), 0, nullptr)) {
        throw std::runtime_error("cannot write " + path);
    }
}

Picture readTestPng(const std::string& path, int bytesPerPixel) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return {};
    // The format is set after the header is read, so finish_read converts whatever the file holds
    // into 3- or 4-byte pixels.
    image.format = bytesPerPixel == 4 ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    Picture picture(int(image.width), int(image.height), bytesPerPixel);
    if (!png_image_finish_read(&image, nullptr, picture.data(), 0, nullptr)) return {};
    return picture;
}

int rowWhereInside(const Picture& whole, const Picture& part) {
    // When `part` is taller or wider than `whole` no position fits and the result is -1; the first
    // match found in row order decides the returned row.
    for (int top = 0; top + part.height <= whole.height; ++top) {
        for (int left = 0; left + part.width <= whole.width; ++left) {
            if (sameColourAt(whole, part, left, top)) return top;
        }
    }
    return -1;
}

void linkPlugin(const std::string& name, const std::string& folder) {
    // std::filesystem::create_symlink throws if a file with that name already exists in `folder`.
    std::filesystem::create_symlink(defaultPluginFolder() + "/" + name + ".so", folder + "/" + name + ".so");
}
