#include "host/keeper/descriptors.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace {

constexpr int standardDescriptors[] = {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO};

bool isClosed(int fd) {
    return fcntl(fd, F_GETFD) == -1 && errno == EBADF;
}

} // namespace

void claimStandardDescriptors() {
    for (const int fd : standardDescriptors) {
        if (!isClosed(fd)) {
            continue;
        }
        // The lowest free number is taken, which is this one: the ones below it are open.
        const int opened = open("/dev/null", O_RDWR | O_NOCTTY);
        if (opened >= 0 && opened != fd) {
            // Never expected; the descriptor is not left to be taken for something else.
            dup2(opened, fd);
            close(opened);
        }
    }
}
