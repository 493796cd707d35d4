// The game started with an argument answers it and ends, without a window and without touching
// any file.
#include "harness.h"
#include "support/help_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Best results 12 kills and 1200 points.
const std::string kStoredScores("\x00\x0C\x04\xB0", 4);

std::string versionLine() {
    return std::string("Brakon version ") + BRAKON_E2E_VERSION + " compiled with sound support\n";
}

struct CommandLineCase {
    const char* name;
    std::vector<std::string> args;
    std::string out;
    std::string err;
    int status;
};

std::vector<CommandLineCase> commandLineCases() {
    return {
        {"ShortVersion", {"-v"}, versionLine(), "", 0},
        {"LongVersion", {"--version"}, versionLine(), "", 0},
        // Only the first argument counts.
        {"VersionIgnoresFurtherWords", {"-v", "extra"}, versionLine(), "", 0},
        {"Help", {"--help"}, expectedHelpText(e2e::gameDataDir()), "", 0},
        {"ShortHelpIsUnknown", {"-h"}, "", "Unknown command line option \"-h\"\n", 1},
        {"EmptyArgumentIsUnknown", {""}, "", "Unknown command line option \"\"\n", 1},
    };
}

class CommandLine : public ::testing::TestWithParam<CommandLineCase> {};

TEST_P(CommandLine, AnswersOnTheRightStreamAndTouchesNoFile) {
    const CommandLineCase& c = GetParam();
    e2e::GameOptions options;
    options.args = c.args;
    // No display: the answer must not need one, and a game that tried to open its window
    // anyway would say so on its error stream.
    options.display = nullptr;
    options.scoreFile = kStoredScores;
    e2e::Game game(options);
    const long long scoresWritten = e2e::modificationTime(game.path("brakon.scores"));

    game.start();

    EXPECT_EQ(game.waitForExit(), e2e::ExitStatus::exited(c.status));
    EXPECT_EQ(game.out(), c.out);
    EXPECT_EQ(game.err(), c.err);
    EXPECT_EQ(game.readFile("brakon.scores"), kStoredScores);
    EXPECT_EQ(e2e::modificationTime(game.path("brakon.scores")), scoresWritten);
    EXPECT_EQ(e2e::listDirectory(game.cwd()), std::vector<std::string>{"brakon.scores"});
}

INSTANTIATE_TEST_SUITE_P(Arguments, CommandLine, ::testing::ValuesIn(commandLineCases()),
                         [](const auto& test) { return std::string(test.param.name); });

} // namespace
