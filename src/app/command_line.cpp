/*
 * Compares the one argument it is given with the known options, exactly and case-sensitively, and
 * turns the match into printed text and an exit status.
 */
#include "app/command_line.h"

#include "resources/data_dir.h"
#include "scores/score_file.h"

#include <cstring>
#include <iostream>

namespace {

void printVersion() {
    std::cout << "Brakon version " << BRAKON_VERSION << " compiled with sound support" << std::endl;
}

void printHelp() {
    // Directory and file name are printed back to back, so the score path relies on dataDir ending
    // in a separator.
    std::cout << "Usage: brakon [OPTION]\n\n"
              << "Options\n"
              << " -v, --version      Display version information and exit.\n"
              << " --help             Display this help and exit.\n"
              << "\nData and score file locations\n"
              << " Data dir: " << dataDir << '\n'
              << " Score file: " << dataDir << scoreFileName << std::endl;
}

} // namespace

int answerCommandLine(const char* argument) {
    // strcmp needs a non-null string; play() calls this only when argc > 1.
    if (std::strcmp(argument, "-v") == 0 || std::strcmp(argument, "--version") == 0) {
        printVersion();
        return 0;
    }
    if (std::strcmp(argument, "--help") == 0) {
        printHelp();
        return 0;
    }
    std::cerr << "Unknown command line option \"" << argument << '"' << std::endl;
    return 1;
}
