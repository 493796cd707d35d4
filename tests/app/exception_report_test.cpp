// The game's own binary with an exception thrown from under it at start-up: main reports it on
// standard error and ends with status 1.
#include "support/emulator.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct GameRun {
    int status = -1;
    std::string out, err;
};

std::string contents(const fs::path& file) {
    std::ifstream in(file);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Runs the game on SDL's dummy drivers in an empty directory, its image loader throwing `what`.
GameRun runThrowing(const char* what) {
    std::string pattern = (fs::temp_directory_path() / "brakon-throw-XXXXXX").string();
    const fs::path dir = mkdtemp(pattern.data());
    std::vector<std::string> command = throughEmulator({BRAKON_GAME});
    std::vector<char*> arguments;
    for (std::string& word : command) {
        arguments.push_back(word.data());
    }
    arguments.push_back(nullptr);
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        if (chdir(dir.c_str()) != 0 || !std::freopen("out", "w", stdout) ||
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
    }
    GameRun run;
    int status = 0;
    if (waitpid(child, &status, 0) == child && WIFEXITED(status)) {
        run.status = WEXITSTATUS(status);
    }
    run.out = contents(dir / "out");
    run.err = contents(dir / "err");
    fs::remove_all(dir);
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
