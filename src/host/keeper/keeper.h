// The keeper of the installed game's shared record: the only process that holds the group that
// may write it, and the file itself. It runs nothing but this code on the C library, starts the
// game as its child with the group given up for good, and folds into the record the games that
// the game reports, by the game's own rule and under the score file's lock. A setgid program
// stays undumpable for its whole life, so the player can neither attach to it nor take its
// descriptors; whatever speaks for the game can at most report a game.
#pragma once

#include "host/keeper/messages.h"
#include "scores/record.h"

#include <cstddef>

// The record file as the keeper holds it, and the games reported since the last store.
struct KeptRecord {
    int fd;
    const char* path;
    GameResult games[maxReportedGames];
    std::size_t reported;
};

// The answer to one message of `size` bytes, written into `answer`; its size, or 0 when the
// message gets none (a reported game, or a message that is refused).
std::size_t answerMessage(KeptRecord& kept, const unsigned char* message, std::size_t size,
                          unsigned char (&answer)[recordAnswerSize]);

// Takes one message from the game's socket and answers it. False once the game's end is closed.
bool serveMessage(KeptRecord& kept, int socket);

// Starts the game at `gamePath` with `argv` and keeps the record in `kept` for it until it ends;
// the status to end with, as the game ended (a game that died of a signal ends the keeper by the
// same signal).
int keepRecordForGame(KeptRecord& kept, const char* gamePath, char** argv);
