// Bringing up the window, the sound and the first wave, then playing until the player quits.
#pragma once

// Returns the exit status: 0 after play, 1 when start-up fails.
int startAndPlay();
