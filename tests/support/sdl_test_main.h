// What every unit test may rely on: SDL's dummy drivers, a 640x480 16-bit screen, the mixer
// open, and the game's six data files loaded from the build tree.
#pragma once

#include "support/pixels.h"

#include <SDL.h>

// Drops every queued SDL event, so that a test starts with an empty queue.
void flushEvents();
