// The one rule by which a game beats the best one, and the replay of a run's games through it.
#include "scores/best_results.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

// Found beside the type, for the checks and their messages.
static std::ostream& operator<<(std::ostream& out, const GameResult& result) {
    return out << result.kills << " kills, " << result.points << " points";
}

static bool operator==(const GameResult& a, const GameResult& b) {
    return a.kills == b.kills && a.points == b.points;
}

namespace {

struct FoldCase {
    const char* name;
    GameResult record;
    std::vector<GameResult> games;
    GameResult folded;
};

// More kills or more points replace the pair as a whole, so one of the two values may go down;
// a game equal to the record, or behind it in both, changes nothing. The order of the games
// matters: the same three games in another order leave another record, and neither is the
// best kills with the best points.
TEST(BestResults, EachGameInTurnReplacesTheRecordWhenItHasMoreKillsOrMorePoints) {
    const FoldCase cases[] = {
        {"more kills, fewer points", {12, 1200}, {{13, 900}}, {13, 900}},
        {"fewer kills, more points", {12, 1200}, {{11, 1300}}, {11, 1300}},
        {"the same game", {12, 1200}, {{12, 1200}}, {12, 1200}},
        {"behind in both", {12, 1200}, {{11, 1100}}, {12, 1200}},
        {"no games", {12, 1200}, {}, {12, 1200}},
        {"an empty record", {0, 0}, {{1, 10}}, {1, 10}},
        {"two games, the second beats the first", {0, 0}, {{5, 10}, {3, 20}}, {3, 20}},
        {"the same two the other way round", {0, 0}, {{3, 20}, {5, 10}}, {5, 10}},
        {"a later game behind the record", {12, 1200}, {{5, 1300}, {13, 900}, {1, 10}}, {13, 900}},
        {"the largest values", {65535, 0}, {{0, 65535}}, {0, 65535}},
    };
    for (const FoldCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(foldGames(c.record, c.games), c.folded);
    }
}

TEST(BestResults, UpdatingFoldsTheGameInAndRemembersItForTheScoreFile) {
    bestKills = 12;
    bestPoints = 1200;
    unsavedGames.clear();
    updateBestResults(13, 900);
    updateBestResults(12, 800);
    EXPECT_EQ(bestKills, 13);
    EXPECT_EQ(bestPoints, 900);
    EXPECT_EQ(unsavedGames, (std::vector<GameResult>{{13, 900}, {12, 800}}));
}

} // namespace
