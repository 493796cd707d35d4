// The best game, kept between runs in the four-byte file "brakon.scores": best kills, then best
// points, each a big-endian 16-bit number.
#pragma once

#include "scores/best_results.h"

#include <cstdint>

// Set once loadBestResults has run, so that a start-up that fails before it never overwrites
// stored results with zeros.
extern bool bestResultsLoaded;

extern const char* const scoreFileName;

// The current directory's file first, then the data directory's; the file is never created.
void loadBestResults();

// Where the host looks at the stored record between games (a browser page, whose other tabs may
// have stored a better game since), the best results as the next save would make them, with no
// game in progress: the record the save's location holds now with this run's unsaved games
// folded in. Left as they are when the host does not look, or that location cannot be opened or
// holds no record. Says nothing unless the record cannot be read.
void refreshBestResults();

// Folds the game in progress into the best results, then stores this run's games in the first
// location that opens for writing: each is folded, in order, into the record that file holds now
// (another game may have written it since this one started), so a stored record is only ever
// replaced by a better game.
void saveBestResults(uint16_t kills, uint16_t points);
