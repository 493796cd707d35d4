// Where the game keeps its best results: score files opened by name, and on an installed desktop
// game the shared record, which only its keeper (src/host/keeper) may write. The desktop answers
// in src/host/files.cpp and src/host/desktop, a browser page in src/host/browser. The score
// file's format and the rule that folds a game into it are the game's (src/scores).
#pragma once

#include "host/keeper/messages.h"

#include <cstddef>
#include <cstdio>
#include <string>

// --- Before anything else, first thing in main ----------------------------------------------

// Takes the game's end of the keeper's socket, if the game was started by the keeper of the
// shared record, and gives up any privileged group for good: a game that is itself installed
// setgid opens nothing with it. Called before anything reads the command line or the
// environment. Returns false, after saying so on standard error, when the group cannot be given
// up: the game must not go on with it.
bool findRecordKeeperAndDropGroup();

// --- Score files -----------------------------------------------------------------------------

// A stream on the score file at `name`, for reading ("r") or for reading and writing in place
// ("r+"); null when it cannot be opened or is no file to keep scores in (a directory, a FIFO, a
// socket). Opening never waits, and never creates the file.
std::FILE* openScoreLocation(const std::string& name, const char* mode);

// Exclusive use of the score file for one save: another game sharing the file waits until this
// one's save is complete, so that each reads what the other wrote. In a browser page the page's
// copy is first brought up to date from the browser's storage. False when the stored record
// cannot be reached at all.
bool beginScoreUpdate(std::FILE* file);

// The copy of the stored record that `file` reads, brought up to date for a look at the record
// between games, with nothing written: a browser page's copy from the browser's storage, where
// another tab may have stored a better game. False when there is nothing to look at: the stored
// record cannot be reached, what is stored is no record a save could keep, or (on the desktop)
// the game shows the best it loaded with its own games folded in and looks at the file again
// only when it saves.
bool refreshScoreCopy(std::FILE* file);

// The record's bytes at the start of the file, in place, all of them or none (a file-size limit
// with no room for them writes nothing). False when they were not written.
bool writeScoreBytes(std::FILE* file, const unsigned char (&bytes)[keptRecordSize]);

// The save is complete: the bytes are durable (on the disk, or in the browser's storage) when
// this returns true, and the next game may go on.
bool finishScoreUpdate(std::FILE* file);

// --- The shared record's keeper --------------------------------------------------------------

// Whether the data directory's record is kept by the keeper that started the game: the game
// then neither opens nor writes that file, and asks the keeper instead.
bool sharedRecordIsKept();

enum class KeeperAnswer {
    record,     // the record is in the bytes
    noRecord,   // the file is of another size: it holds none
    unreadable, // the file could not be read
    unwritten,  // the games could not be written, or the keeper could not be reached
    unopened,   // the file at the path is gone, and none that could be used is there
};

// The record as the keeper reads it now.
KeeperAnswer readKeptRecord(unsigned char (&record)[keptRecordSize]);

// The games (`count` of them, each four bytes as the file holds a record, one after the other),
// in the order they were played, folded by the keeper into the record as it is stored
// now; on KeeperAnswer::record, `record` holds the record then stored.
KeeperAnswer storeInKeptRecord(const unsigned char* games, std::size_t count,
                               unsigned char (&record)[keptRecordSize]);

// --- Keeping the best results ---------------------------------------------------------------

// Called once the best results are loaded, with the save that keeps this run's games. A browser
// page can be left at any moment without the game being told (a reload, a closed tab, another
// address), so the browser's side calls `save` whenever the page is hidden or left and whenever a
// finished game has been folded in. Every way out of a desktop game ends through the exit
// handler instead, and the desktop never calls it.
void keepResultsOnTheWayOut(void (*save)());

// A finished game has just been folded into the best results (the game-over panel).
void bestResultsChanged();
