#include "support/emulator.h"

#include <sys/stat.h>
#include <unistd.h>

namespace {

bool isBuildProgram(const std::string& word) {
    const std::string root = BRAKON_BUILD_ROOT;
    struct stat st {};
    return word.compare(0, root.size(), root) == 0 && stat(word.c_str(), &st) == 0 &&
           S_ISREG(st.st_mode) && access(word.c_str(), X_OK) == 0;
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

std::string shellCommandFor(const std::string& program) {
    const std::string quoted = "\"" + program + "\"";
    if (!underEmulator() || !isBuildProgram(program)) {
        return quoted;
    }
    return std::string("\"") + BRAKON_EMULATOR + "\" " + quoted;
}
