#include "support/emulator.h"

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

namespace {

// The start of an ELF file's header: its identification and, after the type, its machine; empty
// for a file that is no ELF file.
std::string elfHeader(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    char header[20] = {};
    if (!file.read(header, sizeof header) || header[0] != 0x7f ||
        std::string(header + 1, 3) != "ELF") {
        return "";
    }
    return std::string(header, sizeof header);
}

// What makes an ELF file a program of one architecture: its class and byte order (bytes 4 and
// 5) and its machine (bytes 18 and 19). Not its OS ABI byte: the linker marks a program that
// uses GNU's extensions (a C++ program's unique symbols, say) as GNU's, and leaves a small one
// that does not as plain System V, and both run on the same machine.
std::string architectureOf(const std::string& path) {
    const std::string header = elfHeader(path);
    return header.empty() ? "" : header.substr(4, 2) + header.substr(18, 2);
}

// A program of the build's architecture, wherever a test put it (some copy the game to where
// another user may start it): one of the same architecture as this test program.
bool isBuildProgram(const std::string& word) {
    static const std::string ours = architectureOf("/proc/self/exe");
    struct stat st {};
    return stat(word.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(word.c_str(), X_OK) == 0 &&
           architectureOf(word) == ours;
}

} // namespace

bool ofOtherByteOrder(const std::string& program) {
    static const std::string ours = elfHeader("/proc/self/exe");
    const std::string theirs = elfHeader(program);
    return !ours.empty() && !theirs.empty() && theirs[5] != ours[5];
}

std::string emulatorName() {
    const std::string path = BRAKON_EMULATOR;
    return path.substr(path.rfind('/') + 1);
}

bool underEmulator() {
    return BRAKON_EMULATOR[0] != '\0';
}

std::vector<std::string> throughEmulator(std::vector<std::string> argv) {
    if (!underEmulator()) {
        return argv;
    }
    std::vector<std::string> command;
    for (std::string& word : argv) {
        if (isBuildProgram(word)) {
            command.push_back(BRAKON_EMULATOR);
        }
        command.push_back(std::move(word));
    }
    return command;
}

std::vector<std::string> environmentFor(const std::string& program, std::vector<std::string> env) {
    if (!underEmulator() || isBuildProgram(program)) {
        return env;
    }
    std::vector<std::string> kept;
    for (std::string& entry : env) {
        if (entry.compare(0, 11, "LD_PRELOAD=") != 0) {
            kept.push_back(std::move(entry));
        }
    }
    return kept;
}

std::string shellCommandFor(const std::string& program) {
    const std::string quoted = "\"" + program + "\"";
    if (!underEmulator() || !isBuildProgram(program)) {
        return quoted;
    }
    return std::string("\"") + BRAKON_EMULATOR + "\" " + quoted;
}
