// What the host gets between frames.
#pragma once

#ifdef __EMSCRIPTEN__
// In the browser the page only shows a frame and delivers input while the game gives control
// back to it, so the frame loop hands over once per frame (src/app/web_platform.cpp).
void platformYield();
#else
// A desktop window is served by SDL itself: the loop runs flat out.
inline void platformYield() {}
#endif
