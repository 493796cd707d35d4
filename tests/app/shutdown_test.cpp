// The way out: the results are saved once, whichever end comes first.
#include "app/shutdown.h"
#include "game/state.h"
#include "scores/score_file.h"
#include "support/child_process.h"
#include "support/scratch_dir.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

struct ChildEnd {
    int status = -1;
    std::string out, scores;
};

// Runs `end` in a child in an empty directory with a fresh player's score file, after a game of
// 3 kills and 30 points was played there: its exit status, what it printed, and the file.
template <typename F>
ChildEnd endInChild(F&& end) {
    const ScratchDir dir("brakon-end");
    EXPECT_TRUE(writeFileContents(dir / scoreFileName, std::string(4, '\0')));
    ChildEnd result;
    result.status = exitStatusOfChild([&] {
        if (chdir(dir.path().c_str()) != 0 || !std::freopen("out", "w", stdout)) {
            _exit(127);
        }
        bestResultsLoaded = true;
        kills = 3;
        points = 30;
        return end();
    });
    result.out = fileContents(dir / "out");
    result.scores = fileContents(dir / scoreFileName);
    return result;
}

const char* const kSaveMessage = "Saving highscores to file 'brakon.scores'\n";
const std::string kThreeKills("\x00\x03\x00\x1E", 4);

TEST(Shutdown, TheResultsAreSavedOnceWhicheverEndComesFirst) {
    const ChildEnd ended = endInChild([] {
        saveResultsOnce();
        saveResultsOnce();
        return endWithoutDisplay();
    });
    EXPECT_EQ(ended.status, 1) << "a display lost during play ends with status 1";
    EXPECT_EQ(ended.out, kSaveMessage);
    EXPECT_EQ(ended.scores, kThreeKills);
}

} // namespace
