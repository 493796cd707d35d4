#include "host/files.h"
#include "host/score_storage.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Read and write never wait on a regular file or a character device (/dev/full, say). A
// directory, a FIFO or a socket in the file's place is no score file: reading a FIFO would hold
// the game until someone writes to it, and a failed "load" of a directory would let the save fall
// through and overwrite the other location's results.
bool holdsScores(int fd) {
    struct stat status {};
    return fstat(fd, &status) == 0 && (S_ISREG(status.st_mode) || S_ISCHR(status.st_mode));
}

// A stream in `mode` on its own descriptor, which it closes; null when there is none.
std::FILE* streamOn(int fd, const char* mode) {
    if (fd < 0) {
        return nullptr;
    }
    std::FILE* file = fdopen(fd, mode);
    if (!file) {
        close(fd);
    }
    return file;
}

int openDescriptor(const std::string& name, bool update) {
    // O_NONBLOCK only keeps the open of a FIFO from waiting for a writer; the file is then
    // refused anyway.
    const int fd =
        open(name.c_str(), (update ? O_RDWR : O_RDONLY) | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        return -1;
    }
    const int flags = fcntl(fd, F_GETFL);
    if (!holdsScores(fd) || flags == -1 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

bool forUpdate(const char* mode) {
    return mode[0] != '\0' && mode[1] == '+';
}

} // namespace

bool isRegularFile(const std::string& path) {
    struct stat status {};
    return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

std::FILE* openScoreLocation(const std::string& name, const char* mode) {
    return streamOn(openDescriptor(name, forUpdate(mode)), mode);
}
