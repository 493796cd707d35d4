// Reading and comparing the pixels of SDL surfaces, in whatever pixel format they have.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <ostream>

// The colour of one pixel, as 8-bit channels.
struct Rgb {
    uint8_t r, g, b;
    bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
    bool operator!=(const Rgb& o) const { return !(*this == o); }
};

std::ostream& operator<<(std::ostream& os, const Rgb& c);

Rgb pixelAt(SDL_Surface* surface, int x, int y);

// The colour a pixel of the surface holds after being filled with `c`: a 16-bit surface, such as
// the screen, keeps fewer bits of every channel.
Rgb storedColour(SDL_Surface* surface, Rgb c);

// Fills the whole surface with one colour.
void fillWith(SDL_Surface* surface, Rgb c);

struct SurfaceDeleter {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// A plain copy of a surface in its own pixel format, to compare with after drawing on it.
SurfacePtr snapshot(SDL_Surface* surface);

// How many pixels of two surfaces of one size show different colours, over the whole surface or
// within `area`.
long differingPixels(SDL_Surface* a, SDL_Surface* b);
long differingPixelsIn(SDL_Surface* a, SDL_Surface* b, const SDL_Rect& area);
