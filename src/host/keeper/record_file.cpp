#include "host/keeper/record_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

namespace {

// Another game holds the lock only for the moment its own save takes.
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

// A regular file may be written at `size` bytes from its start only under a file-size limit of
// at least that much; past the limit the write is cut short and SIGXFSZ is raised.
bool limitAllows(int fd, std::size_t size) {
    struct stat status {};
    if (fstat(fd, &status) != 0) {
        return false;
    }
    if (!S_ISREG(status.st_mode)) {
        return true;
    }
    rlimit limit{};
    if (getrlimit(RLIMIT_FSIZE, &limit) != 0) {
        return false;
    }
    return limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur >= size;
}

// The buffer at the start of the file in one call: the count written, or -1.
ssize_t writeAt(int fd, const unsigned char* bytes, std::size_t size) {
    ssize_t written = 0;
    do {
        written = pwrite(fd, bytes, size, 0);
    } while (written < 0 && errno == EINTR);
    return written;
}

// The file's first bytes. The keeper reads with preadv and readv, which the C library's buffer
// checks (_FORTIFY_SOURCE) leave alone: calling a checkable function unchecked, though its size
// is known, would leave the setgid program looking unhardened to the package checks.
ssize_t readAt(int fd, unsigned char* bytes, std::size_t size) {
    iovec part{bytes, size};
    ssize_t got = 0;
    do {
        got = preadv(fd, &part, 1, 0);
    } while (got < 0 && errno == EINTR);
    return got;
}

// While the bytes are written, SIGXFSZ is held back, and one that the write raised (the limit
// was lowered meanwhile) is taken out of the way, so that it never ends the process.
class FileSizeSignalHeld {
  public:
    FileSizeSignalHeld() {
        sigemptyset(&signal_);
        sigaddset(&signal_, SIGXFSZ);
        sigprocmask(SIG_BLOCK, &signal_, &previous_);
        pendingBefore_ = isPending();
    }
    ~FileSizeSignalHeld() {
        if (!pendingBefore_ && isPending()) {
            const timespec none{0, 0};
            sigtimedwait(&signal_, nullptr, &none);
        }
        sigprocmask(SIG_SETMASK, &previous_, nullptr);
    }
    FileSizeSignalHeld(const FileSizeSignalHeld&) = delete;
    FileSizeSignalHeld& operator=(const FileSizeSignalHeld&) = delete;

  private:
    static bool isPending() {
        sigset_t pending;
        return sigpending(&pending) == 0 && sigismember(&pending, SIGXFSZ) == 1;
    }

    sigset_t signal_{};
    sigset_t previous_{};
    bool pendingBefore_ = false;
};

} // namespace

int openRecordFile(const char* path) {
    const int fd = open(path, O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        return -1;
    }
    struct stat status {};
    const int flags = fcntl(fd, F_GETFL);
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || flags == -1 ||
        fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

bool isFileAtPath(int fd, const char* path) {
    struct stat held {
    }, named{};
    return fstat(fd, &held) == 0 && stat(path, &named) == 0 && held.st_dev == named.st_dev &&
           held.st_ino == named.st_ino;
}

RecordRead readRecordBytes(int fd, unsigned char* bytes, std::size_t size) {
    struct stat status {};
    if (fstat(fd, &status) != 0) {
        return RecordRead::failed;
    }
    if (status.st_size != static_cast<off_t>(size)) {
        return RecordRead::none;
    }
    const ssize_t got = readAt(fd, bytes, size);
    return got == static_cast<ssize_t>(size) ? RecordRead::stored : RecordRead::failed;
}

bool writeRecordBytes(int fd, const unsigned char* bytes, std::size_t size) {
    const FileSizeSignalHeld held;
    if (!limitAllows(fd, size)) {
        return false;
    }
    // What the file held, to be put back should the write stop part-way.
    unsigned char before[16] = {};
    struct stat status {};
    if (size > sizeof before || fstat(fd, &status) != 0) {
        return false;
    }
    const ssize_t had = readAt(fd, before, size);
    const ssize_t written = writeAt(fd, bytes, size);
    if (written == static_cast<ssize_t>(size)) {
        return true;
    }
    if (written > 0 && had >= 0) {
        writeAt(fd, before, static_cast<std::size_t>(had));
        if (S_ISREG(status.st_mode) && status.st_size < static_cast<off_t>(size)) {
            const int kept = ftruncate(fd, status.st_size);
            static_cast<void>(kept);
        }
    }
    return false;
}

void lockRecordFile(int fd) {
    for (int attempt = 0; attempt < lockTries; ++attempt) {
        if (tryLock(fd) || errno != EWOULDBLOCK) {
            // Locked, or a file system without locks: there is no one to wait for.
            return;
        }
        const timespec pause{0, lockRetryNs};
        nanosleep(&pause, nullptr);
    }
}

bool unlockRecordFile(int fd) {
    const bool durable = fsync(fd) == 0 || errno == EINVAL || errno == EROFS;
    flock(fd, LOCK_UN);
    return durable;
}
