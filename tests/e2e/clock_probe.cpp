// A stand-in for the game in the harness's test of the fast clock: it reads SDL's clock and the
// system's monotonic clock around one SDL_Delay(2000) and prints both spans in milliseconds,
// SDL's first. SDL's readings come outside the system's, so SDL's span covers the system's.
#include <SDL.h>

#include <cstdio>
#include <ctime>

namespace {

constexpr Uint32 kDelayMs = 2000;

long monotonicMs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

} // namespace

int main(int, char**) {
    if (SDL_Init(SDL_INIT_TIMER) != 0) {
        std::fprintf(stderr, "SDL_Init: %s\n", SDL_GetError());
        return 1;
    }
    const Uint32 sdlStart = SDL_GetTicks();
    const long systemStart = monotonicMs();
    SDL_Delay(kDelayMs);
    const long systemEnd = monotonicMs();
    const Uint32 sdlEnd = SDL_GetTicks();
    std::printf("%lu %ld\n", static_cast<unsigned long>(sdlEnd - sdlStart),
                systemEnd - systemStart);
    SDL_Quit();
    return 0;
}
