#include "host/process.h"

// Lock-free, so that a signal handler may clear it in the middle of anything.
static_assert(std::atomic<uint8_t>::is_always_lock_free);

std::atomic<uint8_t> running{1};

bool isQuitRequest(const SDL_Event& event) {
    return event.type == SDL_QUIT ||
           (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_ESCAPE);
}
