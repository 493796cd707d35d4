#include "display.h"
#include "process.h"
#include "support/emulator.h"
#include "x11.h"

#include <stdexcept>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

namespace e2e {

VirtualDisplay::VirtualDisplay(const std::string& screen) {
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0) {
        throw std::runtime_error("pipe failed");
    }
    // Xvfb writes the display number it picked to the passed descriptor once it accepts
    // clients.
    ChildSetup setup;
    setup.extraFd = pipeFds[1];
    std::vector<std::string> argv = {BRAKON_E2E_XVFB, "-noreset", "-nolisten", "tcp"};
    argv.insert(argv.end(), {"-screen", "0", screen, "-displayfd", std::to_string(kPassedFd)});
    // A local X server shares memory with its clients for their pictures (MIT-SHM), which both
    // read in the server's byte order. On a real machine the two are of one byte order; an
    // emulated big-endian game and this machine's X server are not, and SDL then puts its
    // pictures there in its own byte order, colours swapped. Without the extension the pictures
    // go through the X protocol, which converts them as it does for a remote server.
    if (ofOtherByteOrder(BRAKON_E2E_XVFB)) {
        argv.insert(argv.end(), {"-extension", "MIT-SHM"});
    }
    pid_ = spawn(argv, {"PATH=" + pathVariable()}, setup);
    close(pipeFds[1]);

    std::string number;
    const auto end = endOfWait(kDefaultDeadline);
    char c = 0;
    while (Clock::now() < end) {
        pollfd readable{pipeFds[0], POLLIN, 0};
        if (poll(&readable, 1, static_cast<int>(kPollInterval.count())) <= 0) {
            continue;
        }
        if (read(pipeFds[0], &c, 1) != 1 || c == '\n') {
            break;
        }
        number += c;
    }
    close(pipeFds[0]);
    if (number.empty()) {
        stopProcessGroup(pid_, SIGKILL);
        fail("Xvfb did not report a display number");
    }
    name_ = ":" + number;

    // The number comes once the server listens; make sure it really answers.
    while (Clock::now() < end) {
        if (x11::answers(name_)) {
            return;
        }
        sleepFor(kWindowPollInterval);
    }
    stopProcessGroup(pid_, SIGKILL);
    fail("Xvfb on " + name_ + " does not answer");
}

VirtualDisplay::~VirtualDisplay() {
    if (pid_ > 0) {
        stopProcessGroup(pid_, SIGTERM);
    }
}

bool VirtualDisplay::showsFullScreenWindow(bool expected, Deadline deadline) const {
    const auto end = endOfWait(deadline);
    for (;;) {
        const bool shown = x11::fullScreenWindowShown(name_);
        if (shown == expected || Clock::now() >= end) {
            return shown;
        }
        sleepFor(kWindowPollInterval);
    }
}

Image VirtualDisplay::screenImage() const {
    const x11::ScreenPixels screen = x11::readScreen(name_);
    if (screen.width == 0) {
        return {};
    }
    return Image::fromRgb(screen.width, screen.height, screen.rgb.data());
}

bool VirtualDisplay::capture(const std::string& path) const {
    const Image screen = screenImage();
    return screen.valid() && screen.savePng(path);
}

} // namespace e2e
