// The best game so far, the games of this run that are not stored yet, and the one rule by which
// a game beats the best one.
#pragma once

#include <cstdint>
#include <vector>

struct GameResult {
    uint16_t kills;
    uint16_t points;
};

extern uint16_t bestKills;
extern uint16_t bestPoints;

// The games of this run, in the order they were folded into the best results, that have not
// reached the score file yet: each finished game, and at the save the one in progress.
extern std::vector<GameResult> unsavedGames;

// A game with more kills or more points than the record replaces it, as a whole: one of the two
// values may go down. This is no ranking, so the order in which games meet the record matters.
bool beatsRecord(const GameResult& game, const GameResult& record);

// The record after each game, in order, has had its chance to replace it.
GameResult foldGames(GameResult record, const std::vector<GameResult>& games);

// Folds a game into the best results and remembers it for the score file.
void updateBestResults(uint16_t kills, uint16_t points);
