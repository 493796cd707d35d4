#include "x11.h"

#include <X11/Xlib.h>

namespace e2e::x11 {

namespace {

// Xlib ends the process on an X error unless told otherwise; a stale window id is an error
// the harness recovers from.
bool errorSeen = false;
int recordError(Display*, XErrorEvent*) {
    errorSeen = true;
    return 0;
}

} // namespace

bool answers(const std::string& display) {
    Display* connection = XOpenDisplay(display.c_str());
    if (connection == nullptr) {
        return false;
    }
    XCloseDisplay(connection);
    return true;
}

bool requestClose(const std::string& display, unsigned long window) {
    Display* connection = XOpenDisplay(display.c_str());
    if (connection == nullptr) {
        return false;
    }
    XErrorHandler previous = XSetErrorHandler(recordError);
    errorSeen = false;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(connection, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(connection, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(connection, window, False, NoEventMask, &event);
    XSync(connection, False); // delivers the message, or reports the stale window
    XSetErrorHandler(previous);
    XCloseDisplay(connection);
    return !errorSeen;
}

bool fullScreenWindowShown(const std::string& display) {
    Display* connection = XOpenDisplay(display.c_str());
    if (connection == nullptr) {
        return false;
    }
    XErrorHandler previous = XSetErrorHandler(recordError);
    const int screen = DefaultScreen(connection);
    const int screenWidth = DisplayWidth(connection, screen);
    const int screenHeight = DisplayHeight(connection, screen);
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    bool shown = false;
    if (XQueryTree(connection, RootWindow(connection, screen), &root, &parent, &children, &count) !=
        0) {
        for (unsigned int i = 0; i < count && !shown; ++i) {
            XWindowAttributes attributes{};
            // A window that vanished in the meantime only raises an error, recorded and ignored.
            shown = XGetWindowAttributes(connection, children[i], &attributes) != 0 &&
                    attributes.map_state == IsViewable && attributes.width == screenWidth &&
                    attributes.height == screenHeight;
        }
        XFree(children);
    }
    XSetErrorHandler(previous);
    XCloseDisplay(connection);
    return shown;
}

} // namespace e2e::x11
