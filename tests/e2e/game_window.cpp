#include "game_window.h"
#include "process.h"
#include "x11.h"

#include <chrono>
#include <sstream>

namespace e2e {

namespace {

// X event times are 32-bit counts of milliseconds.
constexpr unsigned long kXTimeMask = 0xFFFFFFFFul;

} // namespace

GameWindow::GameWindow(const VirtualDisplay& display, Deadline deadline) : display_(display) {
    if (!find(deadline)) {
        fail(std::string("no window \"") + kCaption + "\" on " + display_.name());
    }
}

std::optional<unsigned long> GameWindow::lookUp(const VirtualDisplay& display) {
    const std::vector<std::string> env = {"PATH=" + pathVariable(), "DISPLAY=" + display.name()};
    const std::string anchoredCaption = std::string("^") + kCaption + "$";
    // Only a mapped window: SDL names its window before the video mode is set and maps it,
    // and input sent before that is lost.
    std::string ids;
    if (runTool({BRAKON_E2E_XDOTOOL, "search", "--onlyvisible", "--name", anchoredCaption}, env,
                &ids) != 0) {
        return std::nullopt;
    }
    std::istringstream lines(ids);
    unsigned long id = 0;
    if (!(lines >> id)) {
        return std::nullopt;
    }
    return id;
}

bool GameWindow::find(Deadline deadline) {
    const auto end = endOfWait(deadline);
    for (;;) {
        if (const std::optional<unsigned long> id = lookUp(display_)) {
            id_ = *id;
            return true;
        }
        if (Clock::now() >= end) {
            return false;
        }
        sleepFor(kWindowPollInterval);
    }
}

bool GameWindow::xdotool(const std::vector<std::string>& args) {
    const std::vector<std::string> env = {"PATH=" + pathVariable(), "DISPLAY=" + display_.name()};
    for (int attempt = 0; attempt < 2; ++attempt) {
        std::vector<std::string> argv = {BRAKON_E2E_XDOTOOL};
        for (const auto& arg : args) {
            argv.push_back(arg == "%w" ? std::to_string(id_) : arg);
        }
        if (runTool(argv, env) == 0) {
            return true;
        }
        // Either the window was made anew under another id, or it is gone, often because of
        // this very input (Escape ends the game between the key's press and its release).
        if (!find(kLookAgainDeadline)) {
            return false;
        }
    }
    fail("xdotool " + args.front() + " fails on the window of " + display_.name());
}

bool GameWindow::moveMouse(int x, int y) {
    return xdotool({"mousemove", "--window", "%w", std::to_string(x), std::to_string(y)});
}

bool GameWindow::click(int x, int y, int button) {
    return xdotool({"mousemove", "--window", "%w", std::to_string(x), std::to_string(y), "click",
                    std::to_string(button)});
}

bool GameWindow::press(int x, int y, int button) {
    return xdotool({"mousemove", "--window", "%w", std::to_string(x), std::to_string(y),
                    "mousedown", std::to_string(button)});
}

bool GameWindow::release(int x, int y, int button) {
    return xdotool({"mousemove", "--window", "%w", std::to_string(x), std::to_string(y), "mouseup",
                    std::to_string(button)});
}

bool GameWindow::key(const std::string& name) {
    // A keyboard's events carry the time they happened. SDL takes a release followed by a press
    // of the same key at (nearly) the same time for the keyboard's auto-repeat and drops both,
    // and xdotool stamps the keys it sends to a window with time 0: two presses of F10 that the
    // game reads in one go (a busy machine holds it back between them) would be taken for one.
    const auto time = [] {
        return static_cast<unsigned long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                              Clock::now().time_since_epoch())
                                              .count()) &
               kXTimeMask;
    };
    if (x11::sendKey(display_.name(), id_, name, time())) {
        return true;
    }
    // The window was made anew, or it is gone (often because of an earlier key: Escape).
    if (!find(kLookAgainDeadline)) {
        return false;
    }
    if (!x11::sendKey(display_.name(), id_, name, time())) {
        fail("the key " + name + " cannot be sent to the window of " + display_.name());
    }
    return true;
}

bool GameWindow::close() {
    return x11::requestClose(display_.name(), id_) ||
           (find(kLookAgainDeadline) && x11::requestClose(display_.name(), id_));
}

} // namespace e2e
