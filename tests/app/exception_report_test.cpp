// The game's own binary with an exception thrown from under it at start-up: main reports it on
// standard error and ends with status 1.
#include "support/child_process.h"
#include "support/emulator.h"
#include "support/scratch_dir.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct GameRun {
    int status = -1;
    std::string out, err;
};

// Runs the game on SDL's dummy drivers in an empty directory, its image loader throwing `what`.
GameRun runThrowing(const char* what) {
    const ScratchDir dir("brakon-throw");
    std::vector<std::string> command = throughEmulator({BRAKON_GAME});
    std::vector<char*> arguments;
    for (std::string& word : command) {
        arguments.push_back(word.data());
    }
    arguments.push_back(nullptr);
    GameRun run;
    run.status = exitStatusOfChild([&] {
        if (chdir(dir.path().c_str()) != 0 || !std::freopen("out", "w", stdout) ||
            !std::freopen("err", "w", stderr)) {
            _exit(127);
        }
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        setenv("LD_PRELOAD", BRAKON_THROWING_LOADER, 1);
        // A sanitized game would refuse a library preloaded before its runtime.
        setenv("ASAN_OPTIONS", "verify_asan_link_order=0", 1);
        setenv("BRAKON_TEST_THROW", what, 1);
        execv(command[0].c_str(), arguments.data());
        _exit(127);
        return 127;
    });
    run.out = fileContents(dir / "out");
    run.err = fileContents(dir / "err");
    return run;
}

TEST(ExceptionReport, AnythingButAStandardExceptionIsReportedAsUnknown) {
    const GameRun run = runThrowing("a number");
    EXPECT_EQ(run.err, "Unknown exception caught\n");
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.status, 1);
}

TEST(ExceptionReport, AStandardExceptionIsReportedWithItsText) {
    const GameRun run = runThrowing("bad_alloc");
    EXPECT_EQ(run.err, std::string("Exception caught: ") + std::bad_alloc().what() + "\n");
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.status, 1);
}

} // namespace
