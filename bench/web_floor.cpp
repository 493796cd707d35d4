// The least a frame can cost in the browser: the playfield copied onto the screen and flipped,
// nothing else drawn, on the same platform layer as the game. tests/web/frame_cost.mjs sets
// the game's frames beside these. Built only for the browser (cmake/web.cmake, target
// brakon_floor); it runs until the page is closed.

#include "host/frames.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>

int main() {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "Unable to init SDL: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Surface* screen = SDL_SetVideoMode(640, 480, 16, SDL_DOUBLEBUF);
    SDL_Surface* loaded = IMG_Load("/data/background.png");
    SDL_Surface* background = loaded ? SDL_DisplayFormat(loaded) : nullptr;
    SDL_FreeSurface(loaded);
    if (!screen || !background) {
        std::fprintf(stderr, "Unable to start: %s\n", SDL_GetError());
        return 1;
    }
    for (;;) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
        }
        SDL_BlitSurface(background, nullptr, screen, nullptr);
        SDL_Flip(screen);
        endFrame();
    }
}
