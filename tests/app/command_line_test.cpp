#include "app/command_line.h"

#include "resources/data_dir.h"
#include "support/help_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct CommandLineCase {
    const char* name; // of the test case
    const char* argument;
    std::string out;
    std::string err;
    int status;
};

const std::string versionLine =
    std::string("Brakon version ") + BRAKON_VERSION + " compiled with sound support\n";

class CommandLineTest : public ::testing::TestWithParam<CommandLineCase> {};

// Every answer goes to exactly one stream; the other one stays silent.
TEST_P(CommandLineTest, AnswersOnTheRightStreamWithItsStatus) {
    const CommandLineCase& c = GetParam();
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const int status = answerCommandLine(c.argument);
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(out, c.out);
    EXPECT_EQ(err, c.err);
    EXPECT_EQ(status, c.status);
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, CommandLineTest,
    ::testing::Values(
        CommandLineCase{"ShortVersion", "-v", versionLine, "", 0},
        CommandLineCase{"LongVersion", "--version", versionLine, "", 0},
        CommandLineCase{"Help", "--help", expectedHelpText(dataDir), "", 0},
        // Only the two spellings above are known: no short help, no prefixes, no case folding.
        CommandLineCase{"ShortHelp", "-h", "", "Unknown command line option \"-h\"\n", 1},
        CommandLineCase{"VersionPrefix", "--vers", "", "Unknown command line option \"--vers\"\n",
                        1},
        CommandLineCase{"CapitalV", "-V", "", "Unknown command line option \"-V\"\n", 1},
        // An empty argument is rejected too: the quotes close on nothing.
        CommandLineCase{"Empty", "", "", "Unknown command line option \"\"\n", 1}),
    [](const ::testing::TestParamInfo<CommandLineCase>& testInfo) { return testInfo.param.name; });

} // namespace
