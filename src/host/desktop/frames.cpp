#include "host/frames.h"
#include "host/process.h"

#include <SDL.h>

namespace {

// How often a wait looks at the run flag: a signal sets it without any event to wake SDL.
constexpr Uint32 waitStepMs = 10;

} // namespace

// A desktop window is served by SDL itself: the loop runs flat out.
void endFrame() {}

// Classic SDL waits the same way inside SDL_WaitEvent; here the wait also ends on a quit request
// that came with no event, from a signal.
bool waitForEvent(SDL_Event& event) {
    while (running.load()) {
        if (SDL_PollEvent(&event)) {
            return true;
        }
        SDL_Delay(waitStepMs);
    }
    return false;
}
