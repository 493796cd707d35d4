// The X server can go away under the game (it was stopped, the session ended). Xlib then ends
// the process from inside whatever call noticed it, and SDL's own shutdown, which still talks to
// the server, crashes or never returns. The game saves the best results and ends at once.
#pragma once

#ifdef __EMSCRIPTEN__
inline void watchDisplayConnection() {}
#else
// Called once the window is open.
void watchDisplayConnection();
#endif
