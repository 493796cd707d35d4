#include "host/frames.h"
#include "host/process.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace {

// Xlib's connection and the one Xlib call the game makes, looked up in the Xlib that SDL has
// loaded: the game itself does not need Xlib, and SDL may talk to no X server at all.
struct Display;
using IOErrorHandler = int (*)(Display*);
using SetIOErrorHandler = IOErrorHandler (*)(IOErrorHandler);
const char* const xlibName = "libX11.so.6";

const char* const displayLostMessage = "Lost the connection to the X server\n";

int (*endGameWithoutDisplay)() = nullptr;

// What SDL 1.2 and SDL2 (under sdl12-compat) call their drivers that show nothing.
const char* const invisibleDrivers[] = {"dummy", "offscreen"};

// Xlib calls this once the connection is broken and ends the process when it returns, so it
// never returns: nothing of SDL's may run any more, as every release talks to the server. It
// runs inside whatever Xlib call noticed the loss, so the line goes out with a plain write.
[[noreturn]] int connectionLost(Display*) {
    const ssize_t written =
        write(STDERR_FILENO, displayLostMessage, std::strlen(displayLostMessage));
    static_cast<void>(written);
    _exit(endGameWithoutDisplay());
}

} // namespace

void watchDisplayConnection(int (*endGame)()) {
    endGameWithoutDisplay = endGame;
    // Only an Xlib already loaded: with another video driver there is no connection to watch.
    void* xlib = dlopen(xlibName, RTLD_LAZY | RTLD_NOLOAD);
    if (!xlib) {
        return;
    }
    const auto setHandler = reinterpret_cast<SetIOErrorHandler>(dlsym(xlib, "XSetIOErrorHandler"));
    if (setHandler) {
        setHandler(connectionLost);
    }
}

// The drivers SDL falls back on that draw into memory only. A player who names one of them
// (SDL_VIDEODRIVER) gets it; classic SDL's text-mode drivers do show the game, in the terminal.
bool videoDriverShowsGame() {
    if (std::getenv("SDL_VIDEODRIVER")) {
        return true;
    }
    char name[64] = {};
    if (!SDL_VideoDriverName(name, sizeof name)) {
        return true;
    }
    for (const char* invisible : invisibleDrivers) {
        if (std::strcmp(name, invisible) == 0) {
            return false;
        }
    }
    return true;
}
