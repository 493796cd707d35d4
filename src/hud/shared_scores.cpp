#include "hud/shared_scores.h"

#include "hud/data_dir.h"
#include "hud/scores.h"

#include <unistd.h>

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

bool openSharedScoreFileAndDropGroup() {
    gid_t real = 0, effective = 0, saved = 0;
    if (getresgid(&real, &effective, &saved) != 0) {
        std::cerr << "Unable to read the group ids of the game" << std::endl;
        return false;
    }
    if (real == effective && real == saved) {
        return true;
    }
    // The path is the one compiled into the game; nothing the player chose is opened here.
    sharedScoreFile = openScoreLocation(dataDir + scoreFileName, true);
    if (!dropGroupForGood(effective != real ? effective : saved)) {
        std::cerr << "Unable to give up the rights of the game's group" << std::endl;
        return false;
    }
    return true;
}
