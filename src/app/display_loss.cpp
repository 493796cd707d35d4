#include "app/display_loss.h"

#include "game/state.h"
#include "hud/scores.h"

#include <X11/Xlib.h>

#include <unistd.h>

#include <iostream>

namespace {

constexpr int displayLostStatus = 1;

// Xlib calls this once the connection is broken and ends the process when it returns, so it
// never returns: nothing of SDL's may run any more, as every release talks to the server.
[[noreturn]] int endWithoutDisplay(Display*) {
    std::cerr << "Lost the connection to the X server" << std::endl;
    if (bestResultsLoaded) {
        saveBestResults(kills, points);
    }
    _exit(displayLostStatus);
}

} // namespace

void watchDisplayConnection() {
    XSetIOErrorHandler(endWithoutDisplay);
}
