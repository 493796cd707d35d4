// The installed game's first step, and the only one that holds the group that may write the
// shared score file: it opens that file, gives the group up for good and starts the game itself
// with the file open on a known descriptor. Nothing but the C library runs with the group, not
// even the constructors of the libraries the game loads (SDL, the mixer, their decoders).
//
// Built with the score file's path and the game's path compiled in; nothing the player chooses
// (arguments, environment, working directory) changes what is opened or started.
#include "host/desktop/privilege.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstring>

namespace {

void say(const char* text) {
    const ssize_t written = write(STDERR_FILENO, text, std::strlen(text));
    static_cast<void>(written);
}

// The descriptors below the score file's are the standard streams: each closed one is opened on
// /dev/null first, so that the score file cannot take its place.
void claimStandardDescriptors() {
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (fcntl(fd, F_GETFD) == -1) {
            const int opened = open("/dev/null", O_RDWR | O_NOCTTY);
            if (opened >= 0 && opened != fd) {
                dup2(opened, fd);
                close(opened);
            }
        }
    }
}

// The file goes to the game on its known descriptor, left open across the exec.
void handOver(int fd) {
    if (fd < 0) {
        return;
    }
    if (fd == launcherScoreDescriptor) {
        fcntl(fd, F_SETFD, 0);
        return;
    }
    dup2(fd, launcherScoreDescriptor);
    close(fd);
}

constexpr int failureStatus = 1;

} // namespace

int main(int, char** argv) {
    claimStandardDescriptors();
    if (holdsPrivilegedGroup()) {
        handOver(openPrivilegedScoreFile(BRAKON_SHARED_SCORE_FILE));
        if (!dropGroupForGood()) {
            say("Unable to give up the rights of the game's group\n");
            return failureStatus;
        }
    }
    execv(BRAKON_GAME_PATH, argv);
    say("Unable to start the game " BRAKON_GAME_PATH "\n");
    return failureStatus;
}
