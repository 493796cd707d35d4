// What the game asks of the window it shows its frames in: whether anyone sees it, its icon, the
// end of each frame and the wait for the next event. The desktop answers in src/host/desktop, a
// browser page in src/host/browser.
#pragma once

#include <SDL.h>

// The picture a desktop shows for the game's window (in a dock, a task bar, a window switcher).
// Called after SDL_Init and before the video mode is set, when SDL creates the window.
void setWindowIcon();

// Whether the video driver SDL chose shows the player anything. SDL falls back, when it finds no
// display, on drivers that draw into memory only; a player who did not ask for one of those would
// be left with an invisible game.
bool videoDriverShowsGame();

// The end of one frame. A desktop window runs flat out; a browser page gets control back so that
// it can show the frame and deliver input.
void endFrame();

// Waits for the next event. Returns false, with no event, once the game is asked to quit while
// it waits.
bool waitForEvent(SDL_Event& event);
