/*
 * Keeps the best pair in memory and queues each reported game in unsavedGames, even one that did
 * not beat the record.
 */
#include "scores/best_results.h"

uint16_t bestKills = 0;
uint16_t bestPoints = 0;
std::vector<GameResult> unsavedGames;

GameResult foldGames(GameResult record, const std::vector<GameResult>& games) {
    // Each game meets the record left by the one before, so order can change the outcome.
    for (const GameResult& game : games) {
        record = foldGame(record, game);
    }
    return record;
}

void updateBestResults(uint16_t kills, uint16_t points) {
    const GameResult game{kills, points};
    unsavedGames.push_back(game);
    const GameResult best = foldGames({bestKills, bestPoints}, {game});
    bestKills = best.kills;
    bestPoints = best.points;
}
