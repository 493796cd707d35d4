// One score file shared by every player of an installed game. Only the group that owns it
// (Debian's "games") may write it, and no process of the player's ever holds that group or that
// file: the keeper that the player starts (src/host/keeper) holds both, and starts the game as
// its child, which asks the keeper for the record and reports its games to it on a socket. A game
// that is itself installed setgid gives the group up first thing in main and keeps no record
// with it. Whatever the player chooses afterwards (the working directory's score file, the
// environment SDL reads, the files a screenshot replaces) is opened with the player's own rights
// only.
#include "host/keeper/privilege.h"
#include "host/score_storage.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>

namespace {

// The keeper waits about three seconds at most for another game's save, then writes.
constexpr int answerTimeoutMs = 10'000;

int keeperSocket = -1;

int socketOption(int fd, int option) {
    int value = -1;
    socklen_t size = sizeof value;
    return getsockopt(fd, SOL_SOCKET, option, &value, &size) == 0 ? value : -1;
}

// The descriptor is taken only when it is the keeper's socket: one end of a pair made by the
// game's own parent. Anything else on that number (whatever a parent process left open) is not
// the game's to talk to.
bool isKeepersSocket(int fd) {
    ucred peer{};
    socklen_t size = sizeof peer;
    return socketOption(fd, SO_DOMAIN) == AF_UNIX && socketOption(fd, SO_TYPE) == SOCK_SEQPACKET &&
           getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.pid == getppid();
}

bool sendToKeeper(const unsigned char* message, std::size_t size) {
    return send(keeperSocket, message, size, MSG_NOSIGNAL) == static_cast<ssize_t>(size);
}

// The keeper's answer (its kind), with the record it carries; 0 when none came.
char awaitAnswer(unsigned char (&record)[keptRecordSize]) {
    pollfd waiting{keeperSocket, POLLIN, 0};
    int ready = 0;
    do {
        ready = poll(&waiting, 1, answerTimeoutMs);
    } while (ready < 0 && errno == EINTR);
    unsigned char answer[recordAnswerSize + 1];
    const ssize_t size = ready == 1 ? recv(keeperSocket, answer, sizeof answer, 0) : -1;
    if (size == static_cast<ssize_t>(recordAnswerSize)) {
        std::memcpy(record, answer + 1, keptRecordSize);
        return static_cast<char>(answer[0]);
    }
    return size == 1 ? static_cast<char>(answer[0]) : '\0';
}

KeeperAnswer meaningOf(char answer, char recordAnswer) {
    if (answer == recordAnswer) {
        return KeeperAnswer::record;
    }
    switch (answer) {
    case answerNoRecord:
        return KeeperAnswer::noRecord;
    case answerUnreadable:
        return KeeperAnswer::unreadable;
    case answerUnopened:
        return KeeperAnswer::unopened;
    default:
        return KeeperAnswer::unwritten;
    }
}

} // namespace

bool findRecordKeeperAndDropGroup() {
    if (holdsPrivilegedGroup()) {
        if (!dropGroupForGood()) {
            std::cerr << "Unable to give up the rights of the game's group" << std::endl;
            return false;
        }
        return true;
    }
    if (isKeepersSocket(keeperDescriptor)) {
        keeperSocket = fcntl(keeperDescriptor, F_DUPFD_CLOEXEC, 0);
        close(keeperDescriptor);
    }
    return true;
}

bool sharedRecordIsKept() {
    return keeperSocket >= 0;
}

KeeperAnswer readKeptRecord(unsigned char (&record)[keptRecordSize]) {
    const unsigned char ask[] = {askRecord};
    if (!sendToKeeper(ask, sizeof ask)) {
        return KeeperAnswer::unreadable;
    }
    const KeeperAnswer answer = meaningOf(awaitAnswer(record), answerRecord);
    return answer == KeeperAnswer::unwritten ? KeeperAnswer::unreadable : answer;
}

KeeperAnswer storeInKeptRecord(const unsigned char* games, std::size_t count,
                               unsigned char (&record)[keptRecordSize]) {
    for (std::size_t game = 0; game < count; ++game) {
        unsigned char report[gameMessageSize] = {reportGame};
        std::memcpy(report + 1, games + game * keptRecordSize, keptRecordSize);
        if (!sendToKeeper(report, sizeof report)) {
            return KeeperAnswer::unwritten;
        }
    }
    const unsigned char store[] = {storeGames};
    if (!sendToKeeper(store, sizeof store)) {
        return KeeperAnswer::unwritten;
    }
    const KeeperAnswer answer = meaningOf(awaitAnswer(record), answerStored);
    return answer == KeeperAnswer::noRecord ? KeeperAnswer::unwritten : answer;
}
