/*
 * Reads and compares surfaces by the colour SDL decodes, not by raw bytes. The comparisons fetch
 * one pixel at a time through pixelAt, and snapshot keeps an earlier picture to compare with.
 */
#include "support/pixels.h"

std::ostream& operator<<(std::ostream& os, const Rgb& c) {
    return os << "(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ")";
}

Rgb pixelAt(SDL_Surface* surface, int x, int y) {
    SDL_LockSurface(surface);
    // Rows can be padded, so the step from one to the next is pitch bytes, not width times pixel
    // size.
    const uint8_t* row = static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch;
    const uint8_t* at = row + x * surface->format->BytesPerPixel;
    uint32_t value = 0;
    switch (surface->format->BytesPerPixel) {
    case 2:
        value = *reinterpret_cast<const uint16_t*>(at);
        break;
    case 4:
        value = *reinterpret_cast<const uint32_t*>(at);
        break;
    default:
        // Three bytes make a value in the machine's byte order, as SDL itself reads them (a
        // 24-bit BMP loaded on a big-endian machine has its masks the other way round).
        value = SDL_BYTEORDER == SDL_BIG_ENDIAN
                    ? uint32_t(at[0]) << 16 | uint32_t(at[1]) << 8 | uint32_t(at[2])
                    : uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16;
        break;
    }
    SDL_UnlockSurface(surface);
    Rgb c{};
    SDL_GetRGB(value, surface->format, &c.r, &c.g, &c.b);
    return c;
}

// A format with fewer bits merges colours: with five bits of red, 100 and 103 both store 12, so an
// expected colour has to make the same round trip.
Rgb storedColour(SDL_Surface* surface, Rgb c) {
    Rgb stored{};
    SDL_GetRGB(SDL_MapRGB(surface->format, c.r, c.g, c.b), surface->format, &stored.r, &stored.g,
               &stored.b);
    return stored;
}

void fillWith(SDL_Surface* surface, Rgb c) {
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, c.r, c.g, c.b));
}

SurfacePtr snapshot(SDL_Surface* surface) {
    return SurfacePtr(SDL_ConvertSurface(surface, surface->format, SDL_SWSURFACE));
}

// The area must lie inside both surfaces, as pixelAt checks no bounds; an empty area gives 0.
long differingPixelsIn(SDL_Surface* a, SDL_Surface* b, const SDL_Rect& area) {
    long count = 0;
    for (int y = area.y; y < area.y + area.h; ++y) {
        for (int x = area.x; x < area.x + area.w; ++x) {
            count += pixelAt(a, x, y) == pixelAt(b, x, y) ? 0 : 1;
        }
    }
    return count;
}

long differingPixels(SDL_Surface* a, SDL_Surface* b) {
    // The size comes from a alone, so b must be at least as large.
    const SDL_Rect whole{0, 0, static_cast<Uint16>(a->w), static_cast<Uint16>(a->h)};
    return differingPixelsIn(a, b, whole);
}
