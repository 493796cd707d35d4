// The best game so far, kept between runs in the four-byte file "brakon.scores".
#pragma once

#include <cstdint>
#include <string>

extern uint16_t bestKills;
extern uint16_t bestPoints;

// Set once loadBestResults has run, so that a start-up that fails before it never overwrites
// stored results with zeros.
extern bool bestResultsLoaded;

extern const char* const scoreFileName;

// A descriptor of the score file at `name`, for reading or, with `update`, for reading and
// writing in place; -1 when it cannot be opened or is no file to keep scores in (a directory, a
// FIFO, a socket). Opening never waits.
int openScoreLocation(const std::string& name, bool update);

// A better game replaces the best pair as a whole.
void updateBestResults(uint16_t kills, uint16_t points);

// The current directory's file first, then the data directory's; the file is never created.
void loadBestResults();
void saveBestResults(uint16_t kills, uint16_t points);
