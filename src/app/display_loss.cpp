#include "app/display_loss.h"

#include "app/shutdown.h"

#include <dlfcn.h>
#include <unistd.h>

#include <iostream>

namespace {

// Xlib's connection and the one Xlib call the game makes, looked up in the Xlib that SDL has
// loaded: the game itself does not need Xlib, and SDL may talk to no X server at all.
struct Display;
using IOErrorHandler = int (*)(Display*);
using SetIOErrorHandler = IOErrorHandler (*)(IOErrorHandler);
const char* const xlibName = "libX11.so.6";

constexpr int displayLostStatus = 1;

// Xlib calls this once the connection is broken and ends the process when it returns, so it
// never returns: nothing of SDL's may run any more, as every release talks to the server.
[[noreturn]] int endWithoutDisplay(Display*) {
    std::cerr << "Lost the connection to the X server" << std::endl;
    saveGameResults();
    _exit(displayLostStatus);
}

} // namespace

void watchDisplayConnection() {
    // Only an Xlib already loaded: with another video driver there is no connection to watch.
    void* xlib = dlopen(xlibName, RTLD_LAZY | RTLD_NOLOAD);
    if (!xlib) {
        return;
    }
    const auto setHandler = reinterpret_cast<SetIOErrorHandler>(dlsym(xlib, "XSetIOErrorHandler"));
    if (setHandler) {
        setHandler(endWithoutDisplay);
    }
}
