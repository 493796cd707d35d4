// The way out of the game: every end that comes after the best results were loaded saves them,
// once, whichever end comes first.
#pragma once

// The first call saves the best results with this game's; later calls save nothing, and so does
// every call before the best results were loaded.
void saveResultsOnce();

// Every call stores this run's games as they stand, the game in progress included; for a host
// that may be left without the game's knowing. Nothing, unless the best results were loaded.
void saveResultsEachTime();

// Records the status main ends with, for an end that comes during the exit handler itself, and
// returns it.
int recordExitStatus(int status);

// The exit handler, registered once SDL is up and run by the process exit: saves the best
// results (only if they were loaded), then releases everything in order.
void cleanup();

// When the display goes away: the results are saved, unless the exit handler is already past
// that, and the status to end with is returned.
int endWithoutDisplay();
