// What the installed game and the keeper of its shared record say to each other, one message a
// packet on a socket pair that the keeper makes before it starts the game. The game asks for the
// record at start-up; at its save it sends this run's games, one message each and in the order
// they were played, and then asks for them to be stored. Whatever else arrives is refused and
// changes nothing, so that whoever speaks for the game can do no more than report games.
#pragma once

#include <cstddef>

// The game finds its end of the pair on this descriptor.
constexpr int keeperDescriptor = 3;

// A record or a game travels as the score file holds it (scores/record.h).
constexpr std::size_t keptRecordSize = 4;

// The game's requests: one byte, and for a game the four bytes of its result.
constexpr char askRecord = 'L';
constexpr char reportGame = 'G';
constexpr char storeGames = 'S';
constexpr std::size_t gameMessageSize = 1 + keptRecordSize;

// The keeper's answers: one byte, and for a record its four bytes.
constexpr char answerRecord = 'R';   // the stored record follows
constexpr char answerNoRecord = 'N'; // the file is of another size and holds none
constexpr char answerUnreadable = 'E';
constexpr char answerStored = 'K'; // the games are stored; the record now stored follows
constexpr char answerUnwritten = 'W';
constexpr char answerUnopened = 'U'; // the file at the path is gone and none usable took its place
constexpr std::size_t recordAnswerSize = 1 + keptRecordSize;

// The games a run may report before it stores them; one a minute for days on end.
constexpr std::size_t maxReportedGames = 16384;
