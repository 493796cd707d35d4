// What every unit test may rely on: SDL's dummy drivers, a 640x480 16-bit screen, the mixer
// open, and the game's six data files loaded from the build tree.
#pragma once

#include <SDL.h>

#include <cstdint>

// The colour of one pixel of a surface, as 8-bit channels.
struct Rgb {
    uint8_t r, g, b;
    bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
};

Rgb pixelAt(SDL_Surface* surface, int x, int y);

// Drops every queued SDL event, so that a test starts with an empty queue.
void flushEvents();
