#include "app/quit_requests.h"

#include "game/state.h"

#include <SDL.h>

#include <csignal>
#include <cstdlib>

namespace {

// SDL turns a termination request into its quit event; a hang-up takes the same way.
void forwardHangUp(int) {
    std::raise(SIGTERM);
}

// Runs as SDL receives each event, before it is queued. SDL's queue holds only a few events
// and drops what comes when it is full, so a quit that waited there could be lost after a flood
// of clicks; seen here, it clears the run flag at once, during play and on the game-over panel.
int watchEvent(const SDL_Event* event) {
    switch (event->type) {
    case SDL_MOUSEMOTION:
        // The mouse state the cursor is drawn from is already up to date here, on both SDL
        // builds; ignoring the event type instead would leave sdl12-compat's state behind.
        return 0;
    case SDL_QUIT:
        running = 0;
        break;
    case SDL_KEYDOWN:
        if (event->key.keysym.sym == SDLK_ESCAPE) {
            running = 0;
        }
        break;
    default:
        break;
    }
    return 1;
}

} // namespace

void prepareForQuitRequests() {
    // On sdl12-compat every button press grabs the pointer and every release lets it go, each a
    // round trip to the X server, so a flood of clicks would hold a quit behind it for seconds.
    // The game follows no drag out of its window, as the classic SDL never did; a player's own
    // setting stays.
    setenv("SDL_MOUSE_AUTO_CAPTURE", "0", 0);
    // Messages to a reader that has gone are lost, and the best results are still saved.
    std::signal(SIGPIPE, SIG_IGN);
    // Started with hang-ups ignored (nohup), the game keeps ignoring them.
    if (std::signal(SIGHUP, forwardHangUp) == SIG_IGN) {
        std::signal(SIGHUP, SIG_IGN);
    }
}

void watchQuitEvents() {
    SDL_SetEventFilter(watchEvent);
}
