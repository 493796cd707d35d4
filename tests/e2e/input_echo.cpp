// A stand-in for the game in the harness's own tests: a window with the game's caption and size
// that shows five upright bands (black, red, green, blue and white, 128 pixels wide each),
// writes "ready" once it takes input, then every mouse button and key press it gets to standard
// output, one line each, and ends when its window is closed.
#include <SDL.h>

#include <cstdio>

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr int kBitsPerPixel = 16;

void paintBands(SDL_Surface* screen) {
    constexpr Uint8 kBands[][3] = {
        {0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
    constexpr int kBandWidth = kWidth / 5;
    Sint16 x = 0;
    for (const auto& colour : kBands) {
        SDL_Rect band{x, 0, kBandWidth, kHeight};
        SDL_FillRect(screen, &band, SDL_MapRGB(screen->format, colour[0], colour[1], colour[2]));
        x = static_cast<Sint16>(x + kBandWidth);
    }
    SDL_Flip(screen);
}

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
    paintBands(screen);
    // The window shows before the video mode is fully set, and sdl12-compat drops what comes
    // in until then: input is only sure to arrive after this line.
    std::printf("ready\n");
    std::fflush(stdout);
    SDL_Event event;
    for (bool open = true; open && SDL_WaitEvent(&event) != 0;) {
        // sdl12-compat loses a picture shown before the window was mapped, and asks again.
        if (event.type == SDL_VIDEOEXPOSE) {
            paintBands(screen);
        }
        report(event);
        open = event.type != SDL_QUIT;
    }
    SDL_Quit();
    return 0;
}
