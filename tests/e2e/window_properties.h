// What a desktop reads off the game's window to find its launcher and its icon, read with Xlib
// the way a dock or task bar does. Kept apart from the tests, like x11.h: Xlib's macros clash
// with other headers.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace e2e::window {

// The class part of WM_CLASS, which a desktop matches with a desktop entry's StartupWMClass;
// empty when the window has none.
std::string className(const std::string& display, unsigned long window);

// A window icon as the X server holds it: an opaque flag and a colour for every pixel, rows top
// to bottom.
struct Icon {
    struct Pixel {
        bool opaque = false;
        int r = 0, g = 0, b = 0;
    };
    int width = 0;
    int height = 0;
    std::vector<Pixel> pixels;
};

// The window's icon: the _NET_WM_ICON property if it has one (SDL 2, and so sdl12-compat, sets
// it), otherwise the icon pixmap and mask of its WM_HINTS (the classic SDL 1.2 sets those);
// nothing when the window has no icon.
std::optional<Icon> icon(const std::string& display, unsigned long window);

} // namespace e2e::window
