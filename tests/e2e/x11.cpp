/*
 * Talks to an X server on behalf of the harness: it probes a display, sends close and key events
 * to a window, and reads back what the screen shows. Each function opens its own connection and
 * closes it before returning, so no connection outlives a call. Those that may meet a failing
 * request swap in an error handler for the duration and then restore the former one. The handler
 * and the error flag are shared by the whole process, so these calls must not overlap across
 * threads.
 */
#include "x11.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace e2e::x11 {

namespace {

// Xlib ends the process on an X error unless told otherwise; a stale window id is an error
// the harness recovers from.
bool errorSeen = false;
// Returning at all is what keeps the process alive; Xlib ignores the value.
int recordError(Display*, XErrorEvent*) {
    errorSeen = true;
    return 0;
}

// One colour channel of a true-colour pixel, widened to 8 bits.
uint32_t channel(unsigned long pixel, unsigned long mask) {
    // Visuals with a colour map can have zero masks, and the loop below needs a set bit to stop
    // at.
    if (mask == 0) {
        return 0;
    }
    int shift = 0;
    while ((mask >> shift & 1) == 0) {
        ++shift;
    }
    const unsigned long top = mask >> shift;
    // A 6-bit green under mask 0x07E0 has shift 5 and top 63, so a field of 32 becomes 32 * 255 /
    // 63 = 129.
    return static_cast<uint32_t>(((pixel & mask) >> shift) * 255 / top);
}

// The colours of a screen with a colour map (an 8-bit screen, say), one per pixel value.
std::vector<uint32_t> colourTable(Display* connection, int screen, int depth) {
    // Depth 8 gives 256 entries. Each is labelled with its own index, so a pixel value can index
    // the finished table directly.
    std::vector<XColor> colours(size_t{1} << depth);
    for (size_t i = 0; i < colours.size(); ++i) {
        colours[i].pixel = i;
    }
    XQueryColors(connection, DefaultColormap(connection, screen), colours.data(),
                 static_cast<int>(colours.size()));
    std::vector<uint32_t> table;
    for (const XColor& c : colours) {
        // XColor channels are 16 bits wide; the high byte is kept, so 0xFFFF becomes 0xFF, and the
        // three are packed as 0xRRGGBB.
        table.push_back(static_cast<uint32_t>(c.red >> 8) << 16 |
                        static_cast<uint32_t>(c.green >> 8) << 8 | (c.blue >> 8));
    }
    return table;
}

// Screens deeper than this have no colour map to look pixels up in.
constexpr int kDeepestMappedScreen = 12;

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
    // Cleared before sending, so an error left from an earlier call is not taken for this
    // window's.
    errorSeen = false;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(connection, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    // The first data item names the protocol and the second carries the timestamp, as WM_PROTOCOLS
    // messages are laid out.
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(connection, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask and no propagation, the server delivers the event to the client
    // that created the window.
    XSendEvent(connection, window, False, NoEventMask, &event);
    // Errors arrive asynchronously, so this must come before the old handler is restored, or a
    // stale window would reach that handler instead.
    XSync(connection, False); // delivers the message, or reports the stale window
    XSetErrorHandler(previous);
    XCloseDisplay(connection);
    return !errorSeen;
}

bool sendKey(const std::string& display, unsigned long window, const std::string& key,
             unsigned long time) {
    Display* connection = XOpenDisplay(display.c_str());
    if (connection == nullptr) {
        return false;
    }
    const KeySym symbol = XStringToKeysym(key.c_str());
    // Keycode 0 stands for both an unknown key name and a key missing from the keyboard map;
    // nothing is sent then and the result is false.
    const KeyCode code = symbol == NoSymbol ? 0 : XKeysymToKeycode(connection, symbol);
    XErrorHandler previous = XSetErrorHandler(recordError);
    errorSeen = false;
    for (const int type : {KeyPress, KeyRelease}) {
        XEvent event{};
        event.xkey.type = type;
        event.xkey.window = window;
        event.xkey.root = DefaultRootWindow(connection);
        event.xkey.subwindow = None;
        event.xkey.time = time;
        event.xkey.x = event.xkey.y = event.xkey.x_root = event.xkey.y_root = 1;
        event.xkey.keycode = code;
        event.xkey.same_screen = True;
        if (code != 0) {
            // The mask matches the event type, so it reaches clients that selected such key
            // events; with propagation on, it can climb to an ancestor window if none did.
            XSendEvent(connection, window, True, type == KeyPress ? KeyPressMask : KeyReleaseMask,
                       &event);
        }
    }
    XSync(connection, False); // delivers the events, or reports the stale window
    XSetErrorHandler(previous);
    XCloseDisplay(connection);
    return code != 0 && !errorSeen;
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
    // Lists the direct children of the root. Under a window manager that wraps windows in frames,
    // it is the frame whose size is compared with the screen.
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

ScreenPixels readScreen(const std::string& display) {
    ScreenPixels result;
    Display* connection = XOpenDisplay(display.c_str());
    if (connection == nullptr) {
        return result;
    }
    const int screen = DefaultScreen(connection);
    const int width = DisplayWidth(connection, screen);
    const int height = DisplayHeight(connection, screen);
    // A failed XGetImage then returns null and leaves the result empty instead of ending the
    // process.
    XErrorHandler previous = XSetErrorHandler(recordError);
    XImage* image =
        XGetImage(connection, RootWindow(connection, screen), 0, 0, static_cast<unsigned>(width),
                  static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (image != nullptr) {
        const Visual* visual = DefaultVisual(connection, screen);
        // Visuals of these classes look colours up in a map; for others the pixel itself holds the
        // channels. The depth limit also bounds the table, at 4096 entries for depth 12.
        const bool mapped = (visual->c_class == PseudoColor || visual->c_class == StaticColor ||
                             visual->c_class == GrayScale || visual->c_class == StaticGray) &&
                            image->depth <= kDeepestMappedScreen;
        const std::vector<uint32_t> table =
            mapped ? colourTable(connection, screen, image->depth) : std::vector<uint32_t>{};
        result.width = width;
        result.height = height;
        result.rgb.reserve(static_cast<size_t>(width) * static_cast<size_t>(height));
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const unsigned long pixel = XGetPixel(image, x, y);
                // The remainder keeps the index inside the table. An empty table is never divided
                // by, since it is built whenever mapped is true.
                result.rgb.push_back(mapped ? table[pixel % table.size()]
                                            : channel(pixel, visual->red_mask) << 16 |
                                                  channel(pixel, visual->green_mask) << 8 |
                                                  channel(pixel, visual->blue_mask));
            }
        }
        XDestroyImage(image);
    }
    XSetErrorHandler(previous);
    XCloseDisplay(connection);
    return result;
}

} // namespace e2e::x11
