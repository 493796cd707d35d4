// One game's result and the record it may replace, as the score file holds them: four bytes, the
// kills and then the points, each a big-endian 16-bit number. Plain code with nothing below it,
// shared by the game and by the keeper of the installed game's shared record
// (src/host/keeper), which applies the same rule to the same bytes.
#pragma once

#include <cstddef>
#include <cstdint>

struct GameResult {
    uint16_t kills;
    uint16_t points;
};

// The size of a stored record, and of a game as the keeper is sent one.
constexpr std::size_t recordSize = 4;

// A game with more kills or more points than the record replaces it, as a whole: one of the two
// values may go down. This is no ranking, so the order in which games meet the record matters.
bool beatsRecord(const GameResult& game, const GameResult& record);

// The record once the game has had its chance to replace it.
GameResult foldGame(const GameResult& record, const GameResult& game);

void encodeRecord(const GameResult& record, unsigned char (&bytes)[recordSize]);
GameResult decodeRecord(const unsigned char (&bytes)[recordSize]);
