#include "input_flood.h"

#include <X11/Xlib.h>

#include <functional>

namespace e2e::flood {

namespace {

constexpr int kWindowWidth = 640;
constexpr int kWindowHeight = 480;

bool errorSeen = false;
int recordError(Display*, XErrorEvent*) {
    errorSeen = true;
    return 0;
}

// Sends what `fill` makes of each of `count` events, then waits until the server has taken
// them all.
bool send(const std::string& display, unsigned long window, int count, long mask,
          const std::function<void(XEvent&, int)>& fill) {
    Display* connection = XOpenDisplay(display.c_str());
    if (connection == nullptr) {
        return false;
    }
    XErrorHandler previous = XSetErrorHandler(recordError);
    errorSeen = false;
    const Window root = DefaultRootWindow(connection);
    for (int i = 0; i < count && !errorSeen; ++i) {
        XEvent event{};
        fill(event, i);
        event.xany.window = window;
        // Every pointer event carries the same leading fields, laid out alike.
        event.xbutton.root = root;
        event.xbutton.same_screen = True;
        XSendEvent(connection, window, False, mask, &event);
    }
    XSync(connection, False);
    XSetErrorHandler(previous);
    XCloseDisplay(connection);
    return !errorSeen;
}

} // namespace

bool clicks(const std::string& display, unsigned long window, int count, int x, int y) {
    return send(display, window, 2 * count, ButtonPressMask | ButtonReleaseMask,
                [x, y](XEvent& event, int i) {
                    event.xbutton.type = i % 2 == 0 ? ButtonPress : ButtonRelease;
                    event.xbutton.button = Button1;
                    event.xbutton.x = x;
                    event.xbutton.y = y;
                });
}

bool motion(const std::string& display, unsigned long window, int count) {
    return send(display, window, count, PointerMotionMask, [](XEvent& event, int i) {
        event.xmotion.type = MotionNotify;
        event.xmotion.x = i % kWindowWidth;
        event.xmotion.y = i / kWindowWidth % kWindowHeight;
    });
}

} // namespace e2e::flood
