// The end-to-end tests' fast clock, preloaded into the game: from the game's first look at the
// clock on, ten of SDL's milliseconds pass every real one (BRAKON_E2E_FAST_CLOCK_SPEED; fewer
// under an emulator, tests/e2e/CMakeLists.txt), and each of SDL's waits takes that much less
// time than it asks for. The game times everything its rules time (the enemies' steps, the
// crate, the round end) by SDL_GetTicks, so its long sequences play out that much faster.
//
// It is built with the tests, for the architecture they test, and touches only SDL's clock: no
// clock of the system, which the X server, the harness and the emulator of a cross build go on
// reading as it is.
#include <dlfcn.h>

#include <cstdint>

namespace {

constexpr uint32_t kSpeed = BRAKON_E2E_FAST_CLOCK_SPEED;

using GetTicks = uint32_t (*)();
using Delay = void (*)(uint32_t);

// SDL's own function of the name, from the library the game loads after this one.
template <typename Function>
Function sdlFunction(const char* name) {
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

} // namespace

extern "C" {

__attribute__((visibility("default"))) uint32_t SDL_GetTicks() {
    static const GetTicks realTicks = sdlFunction<GetTicks>("SDL_GetTicks");
    static const uint32_t start = realTicks();
    // Unsigned arithmetic wraps as SDL's own ticks do.
    return start + (realTicks() - start) * kSpeed;
}

__attribute__((visibility("default"))) void SDL_Delay(uint32_t ms) {
    static const Delay realDelay = sdlFunction<Delay>("SDL_Delay");
    realDelay((ms + kSpeed - 1) / kSpeed);
}

} // extern "C"
