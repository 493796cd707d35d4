#include "host/host.h"

#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

namespace {

// Another game holds the lock only for the moment its own save takes. Anyone who may read the
// shared file can lock it too, so the wait is bounded: past it, this game saves all the same,
// still folding its games into the record it finds.
constexpr int lockTries = 300;
constexpr long lockRetryNs = 10'000'000; // 10 ms, so three seconds in all

bool tryLock(int fd) {
    while (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EINTR) {
            return false;
        }
    }
    return true;
}

} // namespace

bool beginScoreUpdate(std::FILE* file) {
    const int fd = fileno(file);
    for (int attempt = 0; attempt < lockTries; ++attempt) {
        if (tryLock(fd)) {
            return true;
        }
        if (errno != EWOULDBLOCK) {
            // A file system without locks: there is no one to wait for.
            return true;
        }
        const timespec pause{0, lockRetryNs};
        nanosleep(&pause, nullptr);
    }
    return true;
}

// A desktop game's best changes only as its own games end.
bool refreshScoreCopy(std::FILE*) {
    return false;
}

bool finishScoreUpdate(std::FILE* file) {
    const int fd = fileno(file);
    // On the disk before the lock goes: the next game reads what this one wrote.
    const bool durable = fsync(fd) == 0 || errno == EINVAL || errno == EROFS;
    flock(fd, LOCK_UN);
    return durable;
}
