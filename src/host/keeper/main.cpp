// What a player of the installed game starts. Set up setgid by a package that shares one score
// file between players, it opens that file with the group, starts the game as its child with the
// group given up for good, and stays as the keeper of the record (src/host/keeper/keeper.h).
// Installed by hand, with no group to keep, or with no shared file to open, it only becomes the
// game. Nothing but the C library runs with the group, not even the constructors of the
// libraries the game loads (SDL, the mixer, their decoders).
//
// Built with the score file's path and the game's path compiled in; nothing the player chooses
// (arguments, environment, working directory) changes what is opened or started.
#include "host/keeper/descriptors.h"
#include "host/keeper/keeper.h"
#include "host/keeper/privilege.h"
#include "host/keeper/record_file.h"

#include <unistd.h>

#include <cstring>

namespace {

constexpr int failureStatus = 1;

// Large, so it lives with the program and not on its stack.
KeptRecord kept{};

void say(const char* text) {
    const ssize_t written = write(STDERR_FILENO, text, std::strlen(text));
    static_cast<void>(written);
}

} // namespace

int main(int, char** argv) {
    claimStandardDescriptors();
    if (holdsPrivilegedGroup()) {
        kept.fd = openRecordFile(BRAKON_SHARED_SCORE_FILE);
        kept.path = BRAKON_SHARED_SCORE_FILE;
        if (kept.fd >= 0) {
            return keepRecordForGame(kept, BRAKON_GAME_PATH, argv);
        }
        if (!dropGroupForGood()) {
            say("Unable to give up the rights of the game's group\n");
            return failureStatus;
        }
    }
    execv(BRAKON_GAME_PATH, argv);
    say("Unable to start the game " BRAKON_GAME_PATH "\n");
    return failureStatus;
}
