// One score file shared by every player of an installed game: the game is installed setgid to
// the group that may write the file (Debian's "games"), opens the file with that group's rights
// before anything else happens, and then gives the group up for good. Whatever the player
// chooses afterwards (the working directory's score file, the environment SDL reads, the files a
// screenshot replaces) is opened with the player's own rights only.
#include "host/host.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

#include <iostream>

int sharedScoreFile = -1;

namespace {

// All three group ids (real, effective, saved) become the real one, so no later setegid can
// bring the privileged group back. The superuser could, whatever the ids say, but then the group
// gives it nothing it does not already have.
bool dropGroupForGood(gid_t privileged) {
    const gid_t real = getgid();
    if (setresgid(real, real, real) != 0) {
        return false;
    }
    gid_t nowReal = 0, nowEffective = 0, nowSaved = 0;
    if (getresgid(&nowReal, &nowEffective, &nowSaved) != 0 || nowReal != real ||
        nowEffective != real || nowSaved != real) {
        return false;
    }
    return getuid() == 0 || geteuid() == 0 || setegid(privileged) != 0;
}

} // namespace

bool openSharedScoreFileAndDropGroup(const std::string& path) {
    gid_t real = 0, effective = 0, saved = 0;
    if (getresgid(&real, &effective, &saved) != 0) {
        std::cerr << "Unable to read the group ids of the game" << std::endl;
        return false;
    }
    if (real == effective && real == saved) {
        return true;
    }
    // The path is the one compiled into the game; nothing the player chose is opened here.
    if (std::FILE* file = openScoreLocation(path, "r+")) {
        sharedScoreFile = fcntl(fileno(file), F_DUPFD_CLOEXEC, 0);
        std::fclose(file);
    }
    if (!dropGroupForGood(effective != real ? effective : saved)) {
        std::cerr << "Unable to give up the rights of the game's group" << std::endl;
        return false;
    }
    return true;
}
