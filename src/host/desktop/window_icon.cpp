#include "host/frames.h"

#include "window_icon_png.h"

#include <SDL.h>
#include <SDL_image.h>

// The same armoured vehicle as the installed application icons, its PNG bytes compiled into the
// game. A game that cannot decode it simply shows none.
void setWindowIcon() {
    // Its transparent pixels are left out of the icon's shape by SDL, so no mask is given.
    SDL_Surface* icon = IMG_Load_RW(SDL_RWFromConstMem(windowIconPng, windowIconPng_size), 1);
    if (icon) {
        SDL_WM_SetIcon(icon, nullptr);
        SDL_FreeSurface(icon);
    }
}
