// The exit handler, registered once SDL is up and run by the process exit.
#pragma once

// Saves the best results with this game's, unless they were never loaded.
void saveGameResults();

// Saves the best results (only if they were loaded), then releases everything in order.
void cleanup();
