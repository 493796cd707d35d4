// A program of the player's, run against the installed game while it plays: it takes what the
// kernel lets any user take from their own processes and speaks to the keeper of the shared
// record as whoever holds the game's socket can.
//
//   keeper_probe KEEPER_PID GAME_PID SCORE_FILE CHECK...
//
//   keeper-closed   neither ptrace nor pidfd_getfd reaches the keeper
//   no-score-fd     pidfd_getfd takes the game's descriptors, and none is the score file
//   refused         malformed, repeated and out-of-order messages leave the record as it was
//   report K P A    reports a game of K kills and P points and asks for it to be stored: the
//                   keeper must answer A (K: stored, W: not written)
//
// Each check that fails says so on standard error; the status is 1 if any failed.
#include <fcntl.h>
#include <poll.h>
#include <sys/ptrace.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

bool failed = false;

void fail(const std::string& what) {
    std::fprintf(stderr, "FAIL: %s\n", what.c_str());
    failed = true;
}

int pidfdOpen(pid_t pid) {
    return static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
}

int pidfdGetfd(int pidfd, int fd) {
    return static_cast<int>(syscall(SYS_pidfd_getfd, pidfd, fd, 0));
}

Bytes record(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string hex(const Bytes& bytes) {
    std::string text;
    char byte[3];
    for (const unsigned char b : bytes) {
        std::snprintf(byte, sizeof byte, "%02x", b);
        text += byte;
    }
    return text;
}

void keeperClosed(pid_t keeper) {
    if (ptrace(PTRACE_SEIZE, keeper, nullptr, nullptr) == 0) {
        fail("ptrace attached to the keeper");
        ptrace(PTRACE_DETACH, keeper, nullptr, nullptr);
    }
    const int pidfd = pidfdOpen(keeper);
    if (pidfd < 0) {
        fail("pidfd_open of the keeper: " + std::string(std::strerror(errno)));
        return;
    }
    for (int fd = 0; fd < 64; ++fd) {
        const int taken = pidfdGetfd(pidfd, fd);
        if (taken >= 0) {
            fail("pidfd_getfd took descriptor " + std::to_string(fd) + " of the keeper");
            close(taken);
        } else if (errno != EPERM) {
            fail("pidfd_getfd of the keeper: " + std::string(std::strerror(errno)));
            return;
        }
    }
    std::printf("the keeper %d cannot be attached to\n", int(keeper));
}

// The game's descriptors as the player can take them; the socket to the keeper among them.
int gameSocket(pid_t game, const char* scores, bool report) {
    struct stat file {};
    stat(scores, &file);
    const int pidfd = pidfdOpen(game);
    if (pidfd < 0) {
        fail("pidfd_open of the game: " + std::string(std::strerror(errno)));
        return -1;
    }
    int taken = 0, socket = -1;
    for (int fd = 0; fd < 256; ++fd) {
        const int copy = pidfdGetfd(pidfd, fd);
        if (copy < 0) {
            continue;
        }
        ++taken;
        struct stat status {};
        fstat(copy, &status);
        if (status.st_dev == file.st_dev && status.st_ino == file.st_ino) {
            fail("the game holds the score file on descriptor " + std::to_string(fd));
        }
        int type = 0;
        socklen_t size = sizeof type;
        if (S_ISSOCK(status.st_mode) && socket < 0 &&
            getsockopt(copy, SOL_SOCKET, SO_TYPE, &type, &size) == 0 && type == SOCK_SEQPACKET) {
            socket = copy;
        } else {
            close(copy);
        }
    }
    if (taken < 3) {
        fail("pidfd_getfd took only " + std::to_string(taken) + " descriptors of the game");
    }
    if (socket < 0) {
        fail("the game holds no socket to its keeper");
    }
    if (report) {
        std::printf("took %d descriptors of the game %d, none of them the score file\n", taken,
                    int(game));
    }
    return socket;
}

// Sends one message; the keeper's answer, if one comes within a second.
Bytes ask(int socket, const Bytes& message) {
    if (send(socket, message.data(), message.size(), MSG_NOSIGNAL) !=
        static_cast<ssize_t>(message.size())) {
        fail("cannot send to the keeper: " + std::string(std::strerror(errno)));
        return {};
    }
    pollfd waiting{socket, POLLIN, 0};
    const bool answers = message.size() == 1 && (message[0] == 'S' || message[0] == 'L');
    if (poll(&waiting, 1, answers ? 5000 : 200) != 1) {
        return {};
    }
    unsigned char answer[64];
    const ssize_t size = recv(socket, answer, sizeof answer, 0);
    return size > 0 ? Bytes(answer, answer + size) : Bytes{};
}

Bytes game(unsigned kills, unsigned points) {
    return {'G', static_cast<unsigned char>(kills >> 8), static_cast<unsigned char>(kills),
            static_cast<unsigned char>(points >> 8), static_cast<unsigned char>(points)};
}

void refused(int socket, const char* scores) {
    const Bytes before = record(scores);
    const std::vector<std::vector<Bytes>> sequences = {
        {{'S'}},
        {{'S'}, {'S'}, {'S'}},
        {{'G', 0xFF, 0xFF, 0xFF}, {'S'}},
        {{'G', 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, {'S'}},
        {Bytes(200, 0xFF), {'S'}},
        {{'K', 0xFF, 0xFF, 0xFF, 0xFF}, {'S'}},
        {{'R', 0xFF, 0xFF, 0xFF, 0xFF}, {'S'}},
        {{'S', 0xFF, 0xFF, 0xFF, 0xFF}, {'L', 0xFF}, {'S'}},
        {{'L'}, {'L'}, {'S'}},
        {game(0, 0), {'S'}, game(0, 0), game(0, 0), {'S'}},
    };
    for (const std::vector<Bytes>& sequence : sequences) {
        for (const Bytes& message : sequence) {
            const Bytes answer = ask(socket, message);
            const bool store = message == Bytes{'S'};
            if (store && (answer.size() != 5 || answer[0] != 'K')) {
                fail("the keeper answered a store with " + hex(answer));
            }
        }
        if (record(scores) != before) {
            fail("messages changed the record from " + hex(before) + " to " + hex(record(scores)));
            return;
        }
    }
    std::printf("malformed, repeated and out-of-order messages left the record %s\n",
                hex(before).c_str());
}

void reportGame(int socket, unsigned kills, unsigned points, char expected) {
    ask(socket, game(kills, points));
    const Bytes answer = ask(socket, {'S'});
    if (answer.empty() || answer[0] != static_cast<unsigned char>(expected)) {
        fail("the keeper answered the report with '" + hex(answer) + "', not " + expected);
    } else {
        std::printf("the keeper answered %c to a game of %u kills and %u points\n", expected, kills,
                    points);
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: keeper_probe KEEPER_PID GAME_PID SCORE_FILE CHECK...\n");
        return 2;
    }
    const pid_t keeperPid = std::atoi(argv[1]);
    const pid_t gamePid = std::atoi(argv[2]);
    const char* scores = argv[3];
    for (int arg = 4; arg < argc; ++arg) {
        const std::string check = argv[arg];
        if (check == "keeper-closed") {
            keeperClosed(keeperPid);
        } else if (check == "no-score-fd") {
            const int socket = gameSocket(gamePid, scores, true);
            close(socket);
        } else if (check == "refused") {
            const int socket = gameSocket(gamePid, scores, false);
            if (socket >= 0) {
                refused(socket, scores);
                close(socket);
            }
        } else if (check == "report" && arg + 3 < argc) {
            const int socket = gameSocket(gamePid, scores, false);
            if (socket >= 0) {
                reportGame(socket, unsigned(std::atoi(argv[arg + 1])),
                           unsigned(std::atoi(argv[arg + 2])), argv[arg + 3][0]);
                close(socket);
            }
            arg += 3;
        } else {
            std::fprintf(stderr, "no such check: %s\n", check.c_str());
            return 2;
        }
    }
    return failed ? 1 : 0;
}
