#include "support/emulator.h"

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

namespace {

// What makes an ELF file a program of one architecture: its identification (class, byte
// order, ABI) and its machine, the first 20 bytes but the type.
std::string architectureOf(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    char header[20] = {};
    if (!file.read(header, sizeof header) || header[0] != 0x7f ||
        std::string(header + 1, 3) != "ELF") {
        return "";
    }
    return std::string(header, 16) + std::string(header + 18, 2);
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
