// The way out: the results are saved once, whichever end comes first.
#include "app/shutdown.h"
#include "game/state.h"
#include "scores/score_file.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;

std::string contents(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct ChildEnd {
    int status = -1;
    std::string out, scores;
};

// Runs `end` in a child in an empty directory with a fresh player's score file, after a game of
// 3 kills and 30 points was played there: its exit status, what it printed, and the file.
template <typename F>
ChildEnd endInChild(F&& end) {
    std::string pattern = (fs::temp_directory_path() / "brakon-end-XXXXXX").string();
    const fs::path dir = mkdtemp(pattern.data());
    std::ofstream(dir / scoreFileName, std::ios::binary) << std::string(4, '\0');
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        if (chdir(dir.c_str()) != 0 || !std::freopen("out", "w", stdout)) {
            _exit(127);
        }
        bestResultsLoaded = true;
        kills = 3;
        points = 30;
        std::exit(end());
    }
    ChildEnd result;
    int status = 0;
    if (waitpid(child, &status, 0) == child && WIFEXITED(status)) {
        result.status = WEXITSTATUS(status);
    }
    result.out = contents(dir / "out");
    result.scores = contents(dir / scoreFileName);
    fs::remove_all(dir);
    return result;
}

const char* const kSaveMessage = "Saving highscores to file 'brakon.scores'\n";
const std::string kThreeKills("\x00\x03\x00\x1E", 4);

TEST(Shutdown, TheResultsAreSavedOnceWhicheverEndComesFirst) {
    const ChildEnd ended = endInChild([] {
        saveGameResults();
        saveGameResults();
        return endWithoutDisplay();
    });
    EXPECT_EQ(ended.status, 1) << "a display lost during play ends with status 1";
    EXPECT_EQ(ended.out, kSaveMessage);
    EXPECT_EQ(ended.scores, kThreeKills);
}

} // namespace
