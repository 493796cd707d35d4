#include "scores/best_results.h"

uint16_t bestKills = 0;
uint16_t bestPoints = 0;
std::vector<GameResult> unsavedGames;

bool beatsRecord(const GameResult& game, const GameResult& record) {
    return game.kills > record.kills || game.points > record.points;
}

GameResult foldGames(GameResult record, const std::vector<GameResult>& games) {
    for (const GameResult& game : games) {
        if (beatsRecord(game, record)) {
            record = game;
        }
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
