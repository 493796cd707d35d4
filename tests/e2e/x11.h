// The few Xlib calls of the harness, kept apart: Xlib's macros (None, Status, Bool) clash with
// other headers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace e2e::x11 {

// Whether a client can connect to the display.
bool answers(const std::string& display);

// Sends the window the WM_DELETE_WINDOW message that a window manager sends when its close
// button is pressed; false when the window does not exist (any more).
bool requestClose(const std::string& display, unsigned long window);

// Sends the window a press and a release of the key with that X name ("F10", "Escape"), as a
// keyboard does, both stamped with `time` (milliseconds, as X event times count); false when the
// window does not exist (any more) or the key is not on the keyboard.
bool sendKey(const std::string& display, unsigned long window, const std::string& key,
             unsigned long time);

// Whether a window covering the whole screen is shown (mapped and viewable) at the top level.
bool fullScreenWindowShown(const std::string& display);

// What the screen shows, row by row from the top, one 0xRRGGBB value per pixel.
struct ScreenPixels {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> rgb;
};
// Reads the whole screen from the X server; empty (width 0) when it cannot.
ScreenPixels readScreen(const std::string& display);

} // namespace e2e::x11
