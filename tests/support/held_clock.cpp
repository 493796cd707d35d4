#include "support/held_clock.h"

#include <SDL.h>
#include <dlfcn.h>

#include <atomic>

namespace {

// SDL_GetTicks may be called from SDL's and the mixer's threads too.
std::atomic<bool> held{false};
std::atomic<uint32_t> heldTicks{0};

} // namespace

void holdClock(uint32_t ticks) {
    heldTicks.store(ticks);
    held.store(true);
}

void releaseClock() {
    held.store(false);
}

extern "C" Uint32 SDL_GetTicks() {
    static auto* real = reinterpret_cast<Uint32 (*)()>(dlsym(RTLD_NEXT, "SDL_GetTicks"));
    return held.load() ? heldTicks.load() : real();
}
