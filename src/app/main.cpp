#include "app/command_line.h"
#include "app/shutdown.h"
#include "app/startup.h"
#include "host/process.h"
#include "host/score_storage.h"
#include "resources/data_dir.h"
#include "scores/score_file.h"

#include <exception>
#include <iostream>

namespace {

int play(int argc, char** argv) {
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

} // namespace

int main(int argc, char** argv) {
    // Before anything opens a file, so that nothing lands on a closed standard stream.
    claimStandardDescriptors();
    // Before anything reads the command line or the environment.
    if (!findRecordKeeperAndDropGroup()) {
        return 1;
    }
    return recordExitStatus(play(argc, argv));
}
