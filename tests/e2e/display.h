// The virtual X server of a test: a private Xvfb on which the game opens its window.
#pragma once

#include "deadlines.h"
#include "picture.h"

#include <string>

#include <sys/types.h>

namespace e2e {

// A private Xvfb (800x600, 24 bits, unless another screen is asked for as Xvfb writes it, for
// example "800x600x8") on a display number it picks itself, so tests can run in parallel. The
// constructor returns once the server answers; the destructor stops it.
class VirtualDisplay {
  public:
    explicit VirtualDisplay(const std::string& screen = "800x600x24");
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    // The value for DISPLAY, for example ":3".
    const std::string& name() const { return name_; }
    // Whether some window covers the whole screen, as the game's window does in full-screen
    // mode; waits up to the deadline for the answer `expected`, then gives the last answer.
    bool showsFullScreenWindow(bool expected = true, Deadline deadline = kDefaultDeadline) const;
    // The whole screen as the X server shows it now; an invalid image when it cannot be read.
    Image screenImage() const;
    // Saves the whole screen as a PNG picture; false when it could not.
    bool capture(const std::string& path) const;

  private:
    pid_t pid_ = -1;
    std::string name_;
};

} // namespace e2e
