// Drawing in the browser. Emscripten's SDL keeps every surface as a canvas and draws each blit
// and each filled rectangle through the canvas's JavaScript interface, which at the round end,
// with its hundreds of particles, costs many times an ordinary frame. Here every surface's
// pixels live in the program's memory, where the blits and fills below draw them as SDL does on
// the desktop, and the screen's pixels go onto the page's canvas once per flip. Built only for
// the browser; like the functions of src/host/browser/page.cpp these take the place of
// Emscripten's JavaScript ones of the same names.
//
// Emscripten's surfaces all have 32-bit pixels, red in the lowest byte.

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <unordered_map>

// The page's side, in src/host/browser/page.js.
extern "C" {
void brakon_web_show_frame(const void* pixels, int width, int height);
int brakon_web_image_size(const char* path, int* size);
void brakon_web_image_pixels(const char* path, void* pixels);
}

namespace {

// Colour keys by surface; a key counts only while the surface's flag says it has one, so a
// surface that reuses a freed one's address inherits nothing.
std::unordered_map<const SDL_Surface*, Uint32> colourKeys;

bool colourKeyOf(const SDL_Surface* surface, Uint32& key) {
    const auto found = colourKeys.find(surface);
    if (!(surface->flags & SDL_SRCCOLORKEY) || found == colourKeys.end()) {
        return false;
    }
    key = found->second;
    return true;
}

bool drawable(const SDL_Surface* surface) {
    return surface && surface->pixels && surface->format->BytesPerPixel == sizeof(Uint32);
}

Uint32* rowOf(const SDL_Surface* surface, int y, int x) {
    return reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface->pixels) + y * surface->pitch) + x;
}

// Where on a surface drawing may go: its clip rectangle, within the surface.
void clipArea(const SDL_Surface* surface, int& left, int& top, int& right, int& bottom) {
    const SDL_Rect& clip = surface->clip_rect;
    left = std::max(clip.x, 0);
    top = std::max(clip.y, 0);
    right = std::min(clip.x + clip.w, surface->w);
    bottom = std::min(clip.y + clip.h, surface->h);
}

// Clips a blit the way SDL 1.2 does: the source to its surface, the destination (the source's
// size at the given corner) to the target's clip rectangle, each cut carried over to the other.
// (Emscripten's rectangles hold ints.)
bool clipBlit(const SDL_Surface* source, SDL_Rect& from, const SDL_Surface* target, SDL_Rect& to) {
    auto cut = [](int& start, int& length, int& otherStart, int low, int high) {
        if (start < low) {
            length -= low - start;
            otherStart += low - start;
            start = low;
        }
        if (start + length > high) {
            length = high - start;
        }
    };
    cut(from.x, from.w, to.x, 0, source->w);
    cut(from.y, from.h, to.y, 0, source->h);
    to.w = from.w;
    to.h = from.h;
    int left, top, right, bottom;
    clipArea(target, left, top, right, bottom);
    cut(to.x, to.w, from.x, left, right);
    cut(to.y, to.h, from.y, top, bottom);
    const bool visible = to.w > 0 && to.h > 0;
    if (!visible) {
        to.w = to.h = 0;
    }
    from.w = to.w;
    from.h = to.h;
    return visible;
}

// Pixels of the key's colour are left out, whatever their alpha byte.
void copyKeyed(const SDL_Surface* source, const SDL_Rect& from, SDL_Surface* target,
               const SDL_Rect& to, Uint32 key) {
    const Uint32 colourBits = ~source->format->Amask;
    const Uint32 keyColour = key & colourBits;
    for (int y = 0; y < from.h; ++y) {
        const Uint32* in = rowOf(source, from.y + y, from.x);
        Uint32* out = rowOf(target, to.y + y, to.x);
        for (int x = 0; x < from.w; ++x) {
            if ((in[x] & colourBits) != keyColour) {
                out[x] = in[x];
            }
        }
    }
}

// Whole rows of surfaces without padding, such as the playfield onto the screen at the start
// of every frame, go in one piece.
void copy(const SDL_Surface* source, const SDL_Rect& from, SDL_Surface* target,
          const SDL_Rect& to) {
    const int rowBytes = from.w * static_cast<int>(sizeof(Uint32));
    if (from.x == 0 && to.x == 0 && source->pitch == rowBytes && target->pitch == rowBytes) {
        std::memmove(rowOf(target, to.y, 0), rowOf(source, from.y, 0),
                     static_cast<std::size_t>(rowBytes) * from.h);
        return;
    }
    for (int y = 0; y < from.h; ++y) {
        std::memmove(rowOf(target, to.y + y, to.x), rowOf(source, from.y + y, from.x),
                     from.w * sizeof(Uint32));
    }
}

} // namespace

// A blit as SDL 1.2 makes it, with the colour key; the destination rectangle is given back as
// the part actually drawn, which the game uses as the game-over buttons' click boxes.
extern "C" int SDL_UpperBlit(SDL_Surface* source, const SDL_Rect* sourceRect, SDL_Surface* target,
                             SDL_Rect* targetRect) {
    if (!drawable(source) || !drawable(target)) {
        SDL_SetError("Unable to blit: a surface without pixels");
        return -1;
    }
    SDL_Rect from = sourceRect ? *sourceRect : SDL_Rect{0, 0, source->w, source->h};
    SDL_Rect to{targetRect ? targetRect->x : 0, targetRect ? targetRect->y : 0, 0, 0};
    const bool visible = clipBlit(source, from, target, to);
    if (targetRect) {
        *targetRect = to;
    }
    if (!visible) {
        return 0;
    }
    Uint32 key = 0;
    if (colourKeyOf(source, key)) {
        copyKeyed(source, from, target, to, key);
    } else {
        copy(source, from, target, to);
    }
    return 0;
}

// The rectangle, clipped to the surface's clip rectangle; no rectangle fills the whole clip
// rectangle. (Emscripten's SDL takes the rectangle as const, so the clipped one is not given
// back as SDL 1.2 does; the game never reads it.)
extern "C" int SDL_FillRect(SDL_Surface* surface, const SDL_Rect* rect, Uint32 colour) {
    if (!drawable(surface)) {
        SDL_SetError("Unable to fill: a surface without pixels");
        return -1;
    }
    int left, top, right, bottom;
    clipArea(surface, left, top, right, bottom);
    if (rect) {
        left = std::max(left, rect->x);
        top = std::max(top, rect->y);
        right = std::min(right, rect->x + rect->w);
        bottom = std::min(bottom, rect->y + rect->h);
    }
    const int width = std::max(right - left, 0);
    const int height = std::max(bottom - top, 0);
    for (int y = top; y < top + height; ++y) {
        std::fill_n(rowOf(surface, y, left), width, colour);
    }
    return 0;
}

// A colour as the surfaces hold it, opaque, worked out here rather than in JavaScript: the
// particles ask for one each, hundreds of times a frame at the round end.
extern "C" Uint32 SDL_MapRGB(const SDL_PixelFormat* format, Uint8 r, Uint8 g, Uint8 b) {
    return (format ? format->Amask : 0xff000000u) | Uint32{b} << 16 | Uint32{g} << 8 | r;
}

// Emscripten's SDL ignores colour keys; the blits above honour the ones kept here.
extern "C" int SDL_SetColorKey(SDL_Surface* surface, int flag, Uint32 key) {
    if (!surface) {
        return -1;
    }
    if (flag & SDL_SRCCOLORKEY) {
        surface->flags |= SDL_SRCCOLORKEY;
        colourKeys[surface] = key;
    } else {
        surface->flags &= ~static_cast<Uint32>(SDL_SRCCOLORKEY);
        colourKeys.erase(surface);
    }
    return 0;
}

// The pictures are decoded by the browser as they are packed into the page; this takes a
// decoded one's pixels into memory.
extern "C" SDL_Surface* IMG_Load(const char* path) {
    int size[2] = {};
    if (!path || !brakon_web_image_size(path, size)) {
        SDL_SetError("No such picture in the page: %s", path ? path : "");
        return nullptr;
    }
    // Red in the lowest byte, as the canvas has them.
    SDL_Surface* surface = SDL_CreateRGBSurface(SDL_SWSURFACE, size[0], size[1], 32, 0x000000ff,
                                                0x0000ff00, 0x00ff0000, 0xff000000);
    if (!drawable(surface)) {
        SDL_FreeSurface(surface);
        SDL_SetError("Unable to make a surface for %s", path);
        return nullptr;
    }
    brakon_web_image_pixels(path, surface->pixels);
    return surface;
}

// A copy in the screen's format, which has no alpha channel: every pixel is opaque, as the
// canvas shows them. The colour key goes with it.
extern "C" SDL_Surface* SDL_DisplayFormat(SDL_Surface* surface) {
    const SDL_Surface* display = SDL_GetVideoSurface();
    if (!drawable(surface) || !display) {
        SDL_SetError("Unable to convert: a surface without pixels, or no screen");
        return nullptr;
    }
    const SDL_PixelFormat& format = *display->format;
    SDL_Surface* converted =
        SDL_CreateRGBSurface(SDL_SWSURFACE, surface->w, surface->h, 32, format.Rmask, format.Gmask,
                             format.Bmask, format.Amask);
    if (!drawable(converted)) {
        SDL_FreeSurface(converted);
        return nullptr;
    }
    const Uint32 opaque = format.Amask;
    for (int y = 0; y < surface->h; ++y) {
        const Uint32* in = rowOf(surface, y, 0);
        Uint32* out = rowOf(converted, y, 0);
        for (int x = 0; x < surface->w; ++x) {
            out[x] = in[x] | opaque;
        }
    }
    Uint32 key = 0;
    if (colourKeyOf(surface, key)) {
        SDL_SetColorKey(converted, SDL_SRCCOLORKEY, key | opaque);
    }
    return converted;
}

// The finished picture goes onto the page's canvas in one piece.
extern "C" int SDL_Flip(SDL_Surface* surface) {
    if (surface && surface == SDL_GetVideoSurface() && drawable(surface) &&
        surface->pitch == surface->w * static_cast<int>(sizeof(Uint32))) {
        brakon_web_show_frame(surface->pixels, surface->w, surface->h);
    }
    return 0;
}
