#include "host/process.h"

#include <SDL.h>

#include <csignal>
#include <cstdlib>

namespace {

// Every signal that asks a program to end. Each ends the game as the Escape key does: the frame
// loop (or the game-over panel) sees the flag, and the exit goes through the save.
constexpr int endingSignals[] = {SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2};

// Only the flag: anything more (output, SDL, the save) is unsafe inside a signal handler.
void requestQuit(int) {
    running.store(0);
}

void catchSignal(int signal) {
    struct sigaction action {};
    action.sa_handler = requestQuit;
    sigemptyset(&action.sa_mask);
    // A wait that the signal cuts short goes on by itself; the loop sees the flag soon after.
    action.sa_flags = SA_RESTART;
    struct sigaction previous {};
    sigaction(signal, nullptr, &previous);
    // Started with hang-ups ignored (nohup), the game keeps ignoring them.
    if (signal == SIGHUP && previous.sa_handler == SIG_IGN) {
        return;
    }
    sigaction(signal, &action, nullptr);
}

// Runs as SDL receives each event, before it is queued. SDL's queue holds only a few events
// and drops what comes when it is full, so a quit that waited there could be lost after a flood
// of clicks; seen here, it clears the run flag at once, during play and on the game-over panel.
int watchEvent(const SDL_Event* event) {
    if (event->type == SDL_MOUSEMOTION) {
        // The mouse state the cursor is drawn from is already up to date here, on both SDL
        // builds; ignoring the event type instead would leave sdl12-compat's state behind.
        return 0;
    }
    if (isQuitRequest(*event)) {
        running.store(0);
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
    // SDL leaves a signal alone that already has a handler, so its own (which would run the
    // event filter and take locks inside the handler) never replace these.
    for (const int signal : endingSignals) {
        catchSignal(signal);
    }
}

void watchQuitEvents() {
    SDL_SetEventFilter(watchEvent);
}
