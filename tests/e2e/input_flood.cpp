/*
 * Floods the game's window with synthetic pointer events over an X connection separate from the
 * game's own, and asks the game to quit. flood reads the window's id, then clicks or motion gives
 * send a function that writes the fields of the event with a given index. send adds the fields
 * that both kinds share and reports whether the server accepted the events. X errors reach it
 * through one file-wide flag, so two sends must not overlap.
 */
#include "input_flood.h"

#include <signal.h>

// After the harness: Xlib's macros (None, Status, Bool) would clash with it.
#include <X11/Xlib.h>

#include <functional>

namespace e2e {

namespace {

constexpr int kClicks = 7600;
constexpr int kMoves = 200000;
constexpr int kSkyX = 600, kSkyY = 150;
constexpr int kWindowWidth = 640;
constexpr int kWindowHeight = 480;

bool errorSeen = false;
// Stands in for Xlib's default handler, which would print the error and end the whole test
// process.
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
    // Errors come back asynchronously, so some more events may go out before the loop notices one.
    for (int i = 0; i < count && !errorSeen; ++i) {
        XEvent event{};
        fill(event, i);
        event.xany.window = window;
        // Every pointer event carries the same leading fields, laid out alike.
        event.xbutton.root = root;
        event.xbutton.same_screen = True;
        XSendEvent(connection, window, False, mask, &event);
    }
    // Errors for the last events arrive during this call, so the old handler may only come back
    // after it.
    XSync(connection, False);
    XSetErrorHandler(previous);
    XCloseDisplay(connection);
    return !errorSeen;
}

bool clicks(const std::string& display, unsigned long window, int count, int x, int y) {
    return send(display, window, 2 * count, ButtonPressMask | ButtonReleaseMask,
                [x, y](XEvent& event, int i) {
                    // Event 0 presses, event 1 releases, and so on: hence two events per click in
                    // the count above.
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
        // Move 1000 lands at (360, 1). The 200000 moves end on row 312, so the rows never wrap.
        event.xmotion.y = i / kWindowWidth % kWindowHeight;
    });
}

} // namespace

const char* nameOf(Flood flood) {
    return flood == Flood::Nothing ? "Nothing" : flood == Flood::Clicks ? "Clicks" : "Motion";
}

const char* nameOf(QuitWay way) {
    return way == QuitWay::Escape        ? "Escape"
           : way == QuitWay::CloseWindow ? "CloseWindow"
                                         : "SIGTERM";
}

bool flood(Game& game, const VirtualDisplay& display, Flood kind) {
    const unsigned long window = game.window().id();
    switch (kind) {
    case Flood::Nothing:
        break;
    case Flood::Clicks:
        return clicks(display.name(), window, kClicks, kSkyX, kSkyY);
    case Flood::Motion:
        return motion(display.name(), window, kMoves);
    }
    return true;
}

bool askToQuit(Game& game, QuitWay way) {
    switch (way) {
    case QuitWay::Escape:
        return game.window().key("Escape");
    case QuitWay::CloseWindow:
        return game.window().close();
    case QuitWay::Terminate:
        break;
    }
    return kill(game.pid(), SIGTERM) == 0;
}

} // namespace e2e
