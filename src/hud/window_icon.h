// The picture a desktop shows for the game's window (in a dock, a task bar, a window switcher):
// the same armoured vehicle as the installed application icons.
#pragma once

// Must be called after SDL_Init and before the video mode is set, when SDL creates the window.
// A game built without an icon, or one that cannot decode it, simply shows none.
void setWindowIcon();
