/*
 * Holds the rule for replacing a record and its four-byte big-endian form.
 */
#include "scores/record.h"

bool beatsRecord(const GameResult& game, const GameResult& record) {
    // One higher field is enough: 3 kills and 600 points replace 10 and 500, lowering the best
    // kills. An equal game does not.
    return game.kills > record.kills || game.points > record.points;
}

GameResult foldGame(const GameResult& record, const GameResult& game) {
    return beatsRecord(game, record) ? game : record;
}

void encodeRecord(const GameResult& record, unsigned char (&bytes)[recordSize]) {
    // High byte first: 300 kills are stored as 1, 44, and decodeRecord rebuilds 1 × 256 + 44.
    bytes[0] = static_cast<unsigned char>(record.kills >> 8);
    bytes[1] = static_cast<unsigned char>(record.kills & 0xff);
    bytes[2] = static_cast<unsigned char>(record.points >> 8);
    bytes[3] = static_cast<unsigned char>(record.points & 0xff);
}

GameResult decodeRecord(const unsigned char (&bytes)[recordSize]) {
    return {static_cast<uint16_t>(bytes[0] << 8 | bytes[1]),
            static_cast<uint16_t>(bytes[2] << 8 | bytes[3])};
}
