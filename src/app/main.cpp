#include "app/command_line.h"
#include "app/startup.h"
#include "hud/shared_scores.h"

#include <exception>
#include <iostream>

int main(int argc, char** argv) {
    // Before anything reads the command line or the environment.
    if (!openSharedScoreFileAndDropGroup()) {
        return 1;
    }
    try {
        if (argc > 1) {
            return answerCommandLine(argv[1]);
        }
        return startAndPlay();
    } catch (const std::exception& e) {
        std::cerr << "Exception caught: " << e.what() << std::endl;
    } catch (...) {
        std::cerr << "Unknown exception caught" << std::endl;
    }
    return 1;
}
