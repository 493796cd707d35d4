#include "hud/scores.h"

#include "hud/data_dir.h"
#include "hud/shared_scores.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <string>

uint16_t bestKills = 0;
uint16_t bestPoints = 0;
bool bestResultsLoaded = false;

const char* const scoreFileName = "brakon.scores";

namespace {

// Two big-endian 16-bit fields: best kills, then best points.
constexpr long scoreFileSize = 4;

// Read and write never wait on a regular file or a character device (/dev/full, say). A
// directory, a FIFO or a socket in the file's place is no score file: reading a FIFO would hold
// the game until someone writes to it, and a failed "load" of a directory would let the save fall
// through and overwrite the other location's results.
bool holdsScores(int fd) {
    struct stat status {};
    return fstat(fd, &status) == 0 && (S_ISREG(status.st_mode) || S_ISCHR(status.st_mode));
}

// A stream in `mode` ("r" or "r+") on its own descriptor, which it closes; null when there is
// none.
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

std::FILE* openLocation(const std::string& name, const char* mode) {
    const bool update = mode[1] == '+';
    return streamOn(openScoreLocation(name, update), mode);
}

// The descriptor that a game installed to share its score file opened with the group's rights.
// It stands for the data directory's location; each operation works on a duplicate from the
// start of the file.
std::FILE* openShared(const char* mode) {
    const int fd = fcntl(sharedScoreFile, F_DUPFD_CLOEXEC, 0);
    if (fd >= 0 && lseek(fd, 0, SEEK_SET) != 0) {
        close(fd);
        return nullptr;
    }
    return streamOn(fd, mode);
}

// The current directory's file comes first, so a player can keep results of their own beside
// the installed ones.
std::FILE* openScoreFile(const char* mode, std::string& openedName) {
    std::FILE* file = openLocation(scoreFileName, mode);
    openedName = scoreFileName;
    if (!file) {
        openedName = dataDir + scoreFileName;
        file = sharedScoreFile >= 0 ? openShared(mode) : openLocation(openedName, mode);
    }
    return file;
}

// A field cut short by the end of the file is as unreadable as one that failed: its missing
// bytes would otherwise read as 0xFF and make a record no one can beat.
bool readField(std::FILE* file, uint16_t& value) {
    const int high = std::fgetc(file);
    const int low = std::fgetc(file);
    value = static_cast<uint16_t>((high & 0xff) << 8 | (low & 0xff));
    return high != EOF && low != EOF;
}

void writeField(std::FILE* file, uint16_t value) {
    std::fputc(value >> 8, file);
    std::fputc(value & 0xff, file);
}

void readBestResults(std::FILE* file) {
    if (std::fseek(file, 0, SEEK_END) != 0 || std::ftell(file) != scoreFileSize) {
        bestKills = bestPoints = 0;
        return;
    }
    std::rewind(file);
    const bool complete = readField(file, bestKills) && readField(file, bestPoints);
    if (!complete || std::ferror(file)) {
        std::cerr << "Error occurred while reading highscores." << std::endl;
        bestKills = bestPoints = 0;
    }
}

} // namespace

int openScoreLocation(const std::string& name, bool update) {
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

void updateBestResults(uint16_t kills, uint16_t points) {
    if (kills > bestKills || points > bestPoints) {
        bestKills = kills;
        bestPoints = points;
    }
}

void loadBestResults() {
    bestResultsLoaded = true;
    std::string name;
    std::FILE* file = openScoreFile("r", name);
    if (!file) {
        std::cerr << "Unable to open highscore file '" << scoreFileName << "' or '" << dataDir
                  << scoreFileName << "' for reading." << std::endl;
        return;
    }
    std::cout << "Loading highscores from file '" << name << "'" << std::endl;
    readBestResults(file);
    std::fclose(file);
}

void saveBestResults(uint16_t kills, uint16_t points) {
    updateBestResults(kills, points);
    std::string name;
    // "r+" writes in place and never creates the file.
    std::FILE* file = openScoreFile("r+", name);
    if (!file) {
        std::cerr << "Unable to open highscore file '" << scoreFileName << "' or '" << dataDir
                  << scoreFileName << "' for writing." << std::endl;
        return;
    }
    std::cout << "Saving highscores to file '" << name << "'" << std::endl;
    writeField(file, bestKills);
    writeField(file, bestPoints);
    // The four bytes sit in the stdio buffer until the flush: only after it does the error
    // indicator tell whether they reached the disk, and a failing close is a failed write too.
    const bool failed = std::fflush(file) != 0 || std::ferror(file);
    if (std::fclose(file) != 0 || failed) {
        std::cerr << "Error occurred while writing highscores." << std::endl;
    }
}
