#include "hud/window_icon.h"

#ifdef BRAKON_WINDOW_ICON

#include "window_icon_png.h"

#include <SDL.h>
#include <SDL_image.h>

void setWindowIcon() {
    // Its transparent pixels are left out of the icon's shape by SDL, so no mask is given.
    SDL_Surface* icon = IMG_Load_RW(SDL_RWFromConstMem(windowIconPng, windowIconPng_size), 1);
    if (icon) {
        SDL_WM_SetIcon(icon, nullptr);
        SDL_FreeSurface(icon);
    }
}

#else

void setWindowIcon() {}

#endif
