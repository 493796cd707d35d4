// The game's window and the player's input to it: found by its caption, driven with xdotool
// the way a mouse and a keyboard drive it, closed the way a window manager closes it.
#pragma once

#include "deadlines.h"
#include "display.h"

#include <optional>
#include <string>
#include <vector>

namespace e2e {

// The caption that the game's window carries.
constexpr const char* kCaption = "Brakon OS4";

// The game's window, found by its caption. Coordinates are window coordinates (0..639,
// 0..479). Mouse actions move the real pointer of the X server and press real buttons, the way
// a player's mouse does; keys go to the window. A window id that went stale (the window was
// recreated) is looked up again. Each action returns false when the window has gone, which
// is no failure by itself: the game may have ended in answer to the action.
class GameWindow {
  public:
    // Waits for a window captioned "Brakon OS4" on the display; fails the test (and throws) on
    // timeout.
    GameWindow(const VirtualDisplay& display, Deadline deadline = kDefaultDeadline);

    // The id of the shown window captioned "Brakon OS4", if there is one now.
    static std::optional<unsigned long> lookUp(const VirtualDisplay& display);

    unsigned long id() const { return id_; }
    bool moveMouse(int x, int y);
    // Left is 1, middle 2, right 3.
    bool click(int x, int y, int button = 1);
    // Press here, release there: press() then release() at another place.
    bool press(int x, int y, int button = 1);
    bool release(int x, int y, int button = 1);
    // An X key name: "Escape", "F10", "F11", "a", "space". The press and release go to the
    // window stamped with the time they are sent, as a keyboard's are.
    bool key(const std::string& name);
    // Asks the game to close its window the way a window manager's close button does: a
    // WM_DELETE_WINDOW message, which SDL turns into SDL_QUIT. (xdotool's windowclose destroys
    // the window under SDL's feet and windowkill cuts the client's connection; SDL ends the
    // process on the resulting X errors instead of delivering SDL_QUIT.)
    bool close();

  private:
    // Looks the window up by its caption until the deadline; false when there is none.
    bool find(Deadline deadline);
    // Runs xdotool with the arguments, the window id put in place of "%w"; looks the window up
    // again and retries once when the id went stale; false when the window is gone.
    bool xdotool(const std::vector<std::string>& args);

    const VirtualDisplay& display_;
    unsigned long id_ = 0;
};

} // namespace e2e
