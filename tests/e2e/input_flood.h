// Floods of input as a stuck button, a buggy driver or a hostile client makes them: events sent
// to the game's window as fast as the X server takes them, far more than SDL's queue holds.
#pragma once

#include <string>

namespace e2e::flood {

// `count` presses and releases of the left button at (x, y) in the window; false when the
// display or the window is not there.
bool clicks(const std::string& display, unsigned long window, int count, int x, int y);

// `count` moves of the mouse over the window, along its rows.
bool motion(const std::string& display, unsigned long window, int count);

} // namespace e2e::flood
