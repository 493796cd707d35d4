// A stand-in for the game in the harness's own tests: a window with the game's caption and size
// that writes every mouse button and key press it gets to standard output, one line each, and
// ends when its window is closed.
#include <SDL.h>

#include <cstdio>

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr int kBitsPerPixel = 16;

void report(const SDL_Event& event) {
    switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        std::printf("%s %d %d %d\n", event.type == SDL_MOUSEBUTTONDOWN ? "down" : "up",
                    event.button.button, event.button.x, event.button.y);
        break;
    case SDL_KEYDOWN:
        std::printf("key %d\n", event.key.keysym.sym);
        break;
    case SDL_QUIT:
        std::printf("quit\n");
        break;
    default:
        return;
    }
    std::fflush(stdout);
}

} // namespace

int main(int, char**) {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "%s\n", SDL_GetError());
        return 1;
    }
    SDL_WM_SetCaption("Brakon OS4", nullptr);
    SDL_Surface* screen = SDL_SetVideoMode(kWidth, kHeight, kBitsPerPixel, SDL_DOUBLEBUF);
    if (screen == nullptr) {
        std::fprintf(stderr, "%s\n", SDL_GetError());
        SDL_Quit();
        return 1;
    }
    SDL_Event event;
    for (bool open = true; open && SDL_WaitEvent(&event) != 0;) {
        report(event);
        open = event.type != SDL_QUIT;
    }
    SDL_Quit();
    return 0;
}
