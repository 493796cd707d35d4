// The best game so far and the games of this run that are not stored yet; the rule by which a
// game beats the best one is the record's (scores/record.h).
#pragma once

#include "scores/record.h"

#include <cstdint>
#include <vector>

extern uint16_t bestKills;
extern uint16_t bestPoints;

// The games of this run, in the order they were folded into the best results, that have not
// reached the score file yet: each finished game, and at the save the one in progress.
extern std::vector<GameResult> unsavedGames;

// The record after each game, in order, has had its chance to replace it.
GameResult foldGames(GameResult record, const std::vector<GameResult>& games);

// Folds a game into the best results and remembers it for the score file.
void updateBestResults(uint16_t kills, uint16_t points);
