// Floods of input as a stuck button, a buggy driver or a hostile client makes them: events sent
// to the game's window as fast as the X server takes them, far more than SDL's queue of 128
// events holds; and the ways of quitting that must still get through right behind them.
#pragma once

#include "harness.h"

namespace e2e {

enum class Flood { Nothing, Clicks, Motion };
enum class QuitWay { Escape, CloseWindow, Terminate };
const char* nameOf(Flood flood);
const char* nameOf(QuitWay way);

// 7600 clicks of the left button in the sky, where a shot does nothing but sound, or 200000
// moves of the mouse along the window's rows; returns once the X server has taken them all.
// False when the window is not there.
bool flood(Game& game, const VirtualDisplay& display, Flood kind);

// Escape, the window manager's close button or SIGTERM; false when it could not be sent.
bool askToQuit(Game& game, QuitWay way);

} // namespace e2e
