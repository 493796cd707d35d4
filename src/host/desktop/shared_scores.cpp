// One score file shared by every player of an installed game. Only the group that owns it
// (Debian's "games") may write it. The installed game is started by a setgid launcher, which
// opens the file, gives the group up for good and hands the file over on a known descriptor; a
// game that is itself installed setgid does the same first thing in main. Whatever the player
// chooses afterwards (the working directory's score file, the environment SDL reads, the files a
// screenshot replaces) is opened with the player's own rights only.
#include "host/desktop/privilege.h"
#include "host/host.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <iostream>

int sharedScoreFile = -1;

namespace {

// The launcher's descriptor is taken only when it is the data directory's score file itself,
// open for reading and writing: anything else on that number (whatever a parent process left
// open) is not the game's to write to.
bool isHandedOverScoreFile(int fd, const std::string& path) {
    struct stat handed {}, named {};
    const int flags = fcntl(fd, F_GETFL);
    return flags != -1 && (flags & O_ACCMODE) == O_RDWR && fstat(fd, &handed) == 0 &&
           S_ISREG(handed.st_mode) && stat(path.c_str(), &named) == 0 &&
           handed.st_dev == named.st_dev && handed.st_ino == named.st_ino;
}

} // namespace

bool openSharedScoreFileAndDropGroup(const std::string& path) {
    if (!holdsPrivilegedGroup()) {
        if (isHandedOverScoreFile(launcherScoreDescriptor, path)) {
            sharedScoreFile = fcntl(launcherScoreDescriptor, F_DUPFD_CLOEXEC, 0);
            close(launcherScoreDescriptor);
        }
        return true;
    }
    // The path is the one compiled into the game; nothing the player chose is opened here.
    sharedScoreFile = openPrivilegedScoreFile(path.c_str());
    if (!dropGroupForGood()) {
        std::cerr << "Unable to give up the rights of the game's group" << std::endl;
        return false;
    }
    return true;
}
