// What the game answers to --help, word for word, for every test that checks it: the options,
// then where it keeps its data and looks for the score file, in the data directory it was built
// with.
#pragma once

#include <string>

inline std::string expectedHelpText(const std::string& dataDirectory) {
    return "Usage: brakon [OPTION]\n"
           "\n"
           "Options\n"
           " -v, --version      Display version information and exit.\n"
           " --help             Display this help and exit.\n"
           "\n"
           "Data and score file locations\n"
           " Data dir: " +
           dataDirectory +
           "\n"
           " Score file: " +
           dataDirectory + "brakon.scores\n";
}
