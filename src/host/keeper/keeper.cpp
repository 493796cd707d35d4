#include "host/keeper/keeper.h"

#include "host/keeper/privilege.h"
#include "host/keeper/record_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/epoll.h>
#include <sys/signalfd.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

static_assert(keptRecordSize == recordSize, "the keeper's messages carry the score file's bytes");

namespace {

constexpr int failureStatus = 1;
constexpr int signalledStatusBase = 128;

void say(const char* text) {
    const ssize_t written = write(STDERR_FILENO, text, std::strlen(text));
    static_cast<void>(written);
}

// --- The record --------------------------------------------------------------------------------

std::size_t recordAnswer(char kind, const GameResult& record,
                         unsigned char (&answer)[recordAnswerSize]) {
    unsigned char bytes[recordSize];
    encodeRecord(record, bytes);
    answer[0] = static_cast<unsigned char>(kind);
    std::memcpy(answer + 1, bytes, recordSize);
    return recordAnswerSize;
}

std::size_t shortAnswer(char kind, unsigned char (&answer)[recordAnswerSize]) {
    answer[0] = static_cast<unsigned char>(kind);
    return 1;
}

std::size_t answerRead(const KeptRecord& kept, unsigned char (&answer)[recordAnswerSize]) {
    unsigned char bytes[recordSize];
    switch (readRecordBytes(kept.fd, bytes, recordSize)) {
    case RecordRead::stored:
        return recordAnswer(answerRecord, decodeRecord(bytes), answer);
    case RecordRead::none:
        return shortAnswer(answerNoRecord, answer);
    case RecordRead::failed:
        break;
    }
    return shortAnswer(answerUnreadable, answer);
}

// An administrator may have replaced or removed the file since the game started: the games go
// into the file that is at the path now, opened as the first one was.
bool holdFileAtPath(KeptRecord& kept) {
    if (isFileAtPath(kept.fd, kept.path)) {
        return true;
    }
    const int fresh = openRecordFile(kept.path);
    if (fresh < 0) {
        return false;
    }
    close(kept.fd);
    kept.fd = fresh;
    return true;
}

// The reported games, in order, folded into the record the file holds now (another game may
// have stored a better one meanwhile), while no other save may run. A record that cannot be read
// is left alone: writing over it could replace a better game with a worse one.
std::size_t answerStore(KeptRecord& kept, unsigned char (&answer)[recordAnswerSize]) {
    const std::size_t reported = kept.reported;
    kept.reported = 0;
    if (!holdFileAtPath(kept)) {
        return shortAnswer(answerUnopened, answer);
    }
    lockRecordFile(kept.fd);
    unsigned char bytes[recordSize];
    const RecordRead read = readRecordBytes(kept.fd, bytes, recordSize);
    if (read == RecordRead::failed) {
        unlockRecordFile(kept.fd);
        return shortAnswer(answerUnreadable, answer);
    }
    GameResult record = read == RecordRead::stored ? decodeRecord(bytes) : GameResult{0, 0};
    for (std::size_t game = 0; game < reported; ++game) {
        record = foldGame(record, kept.games[game]);
    }
    encodeRecord(record, bytes);
    const bool written = writeRecordBytes(kept.fd, bytes, recordSize);
    const bool durable = unlockRecordFile(kept.fd);
    if (!written || !durable) {
        return shortAnswer(answerUnwritten, answer);
    }
    return recordAnswer(answerStored, record, answer);
}

} // namespace

std::size_t answerMessage(KeptRecord& kept, const unsigned char* message, std::size_t size,
                          unsigned char (&answer)[recordAnswerSize]) {
    if (size == 1 && message[0] == askRecord) {
        return answerRead(kept, answer);
    }
    if (size == 1 && message[0] == storeGames) {
        return answerStore(kept, answer);
    }
    if (size == gameMessageSize && message[0] == reportGame && kept.reported < maxReportedGames) {
        unsigned char bytes[recordSize];
        std::memcpy(bytes, message + 1, recordSize);
        kept.games[kept.reported++] = decodeRecord(bytes);
    }
    return 0;
}

namespace {

enum class Taken { message, none, closed };

// One message from the game, answered, if one is waiting.
Taken takeMessage(KeptRecord& kept, int socket) {
    unsigned char message[gameMessageSize + 1];
    iovec part{message, sizeof message};
    msghdr header{};
    header.msg_iov = &part;
    header.msg_iovlen = 1;
    // No room for passed descriptors: the kernel closes any that come.
    const ssize_t size = recvmsg(socket, &header, MSG_DONTWAIT | MSG_CMSG_CLOEXEC);
    if (size < 0) {
        return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR ? Taken::none
                                                                         : Taken::closed;
    }
    if (size == 0) {
        return Taken::closed;
    }
    // A message cut short by its own length, or one with anything beside it, is refused.
    if ((header.msg_flags & (MSG_TRUNC | MSG_CTRUNC)) != 0) {
        return Taken::message;
    }
    unsigned char answer[recordAnswerSize];
    const std::size_t answerSize =
        answerMessage(kept, message, static_cast<std::size_t>(size), answer);
    if (answerSize > 0) {
        // A game that does not read its answers never holds the keeper up.
        const ssize_t sent = send(socket, answer, answerSize, MSG_DONTWAIT | MSG_NOSIGNAL);
        static_cast<void>(sent);
    }
    return Taken::message;
}

// Messages sent before the game ended (a store on its way out) are still answered.
void serveWhatIsLeft(KeptRecord& kept, int socket) {
    for (std::size_t left = maxReportedGames + 2; left > 0; --left) {
        if (takeMessage(kept, socket) != Taken::message) {
            return;
        }
    }
}

} // namespace

bool serveMessage(KeptRecord& kept, int socket) {
    return takeMessage(kept, socket) != Taken::closed;
}

namespace {

// --- Signals -----------------------------------------------------------------------------------

// Signals that stop or continue a job, or that nobody's default ends, stay the keeper's own: a
// terminal stops both the keeper and the game, which share its process group.
bool staysWithKeeper(int number) {
    return number == SIGKILL || number == SIGSTOP || number == SIGTSTP || number == SIGTTIN ||
           number == SIGTTOU || number == SIGCONT || number == SIGWINCH || number == SIGURG;
}

bool isIgnored(int number) {
    struct sigaction current {};
    return sigaction(number, nullptr, &current) == 0 && current.sa_handler == SIG_IGN;
}

// Every signal that would end the keeper is taken by it instead and passed on to the game, which
// ends through its save as if the player had sent it there. One ignored from the start (a
// hang-up under nohup) stays ignored, in the keeper and in the game.
sigset_t signalsToForward() {
    sigset_t signals;
    sigemptyset(&signals);
    for (int number = 1; number <= SIGRTMAX; ++number) {
        if (!staysWithKeeper(number) && !isIgnored(number)) {
            sigaddset(&signals, number);
        }
    }
    sigaddset(&signals, SIGCHLD);
    return signals;
}

// The game's end: as it exited, or by the signal that ended it.
int endLikeTheGame(int status) {
    if (WIFEXITED(status)) {
        return WEXITSTATUS(status);
    }
    if (!WIFSIGNALED(status)) {
        return failureStatus;
    }
    const int number = WTERMSIG(status);
    struct sigaction byDefault {};
    byDefault.sa_handler = SIG_DFL;
    sigaction(number, &byDefault, nullptr);
    raise(number);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, number);
    sigprocmask(SIG_UNBLOCK, &only, nullptr);
    // Only a signal that ends no process by default leaves the keeper here.
    return signalledStatusBase + number;
}

// Passes on each signal that came, until the game has ended; its wait status.
bool takeSignals(int signals, pid_t game, int& status) {
    signalfd_siginfo info{};
    iovec part{&info, sizeof info};
    while (readv(signals, &part, 1) == static_cast<ssize_t>(sizeof info)) {
        const int number = static_cast<int>(info.ssi_signo);
        if (number == SIGCHLD) {
            if (waitpid(game, &status, WNOHANG) == game) {
                return true;
            }
            continue;
        }
        // What the keeper raised itself (a write past a limit, to a closed pipe) is its own.
        if (info.ssi_code == SI_USER && static_cast<pid_t>(info.ssi_pid) == getpid()) {
            continue;
        }
        kill(game, number);
    }
    return false;
}

bool watch(int waiting, int fd) {
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.fd = fd;
    return epoll_ctl(waiting, EPOLL_CTL_ADD, fd, &event) == 0;
}

int serveUntilGameEnds(KeptRecord& kept, int socket, int signals, pid_t game) {
    const int waiting = epoll_create1(EPOLL_CLOEXEC);
    bool gameListens = watch(waiting, socket);
    watch(waiting, signals);
    for (;;) {
        epoll_event ready[2];
        const int count = epoll_wait(waiting, ready, 2, -1);
        for (int event = 0; event < count; ++event) {
            if (ready[event].data.fd == socket && gameListens &&
                takeMessage(kept, socket) == Taken::closed) {
                epoll_ctl(waiting, EPOLL_CTL_DEL, socket, nullptr);
                gameListens = false;
            }
            int status = 0;
            if (ready[event].data.fd == signals && takeSignals(signals, game, status)) {
                if (gameListens) {
                    serveWhatIsLeft(kept, socket);
                }
                return status;
            }
        }
    }
}

// --- Starting the game -------------------------------------------------------------------------

// The child's part: nothing of the keeper's goes with the game, neither the group, the file,
// the signal mask nor a changed signal.
[[noreturn]] void startGame(const char* gamePath, char** argv, int gameEnd,
                            const sigset_t& originalMask, const struct sigaction& originalChild) {
    if (!dropGroupForGood()) {
        say("Unable to give up the rights of the game's group\n");
        _exit(failureStatus);
    }
    sigaction(SIGCHLD, &originalChild, nullptr);
    sigprocmask(SIG_SETMASK, &originalMask, nullptr);
    if (gameEnd == keeperDescriptor) {
        fcntl(gameEnd, F_SETFD, 0);
    } else if (gameEnd >= 0 && dup2(gameEnd, keeperDescriptor) != keeperDescriptor) {
        _exit(failureStatus);
    }
    execv(gamePath, argv);
    say("Unable to start the game ");
    say(gamePath);
    say("\n");
    _exit(failureStatus);
}

} // namespace

int keepRecordForGame(KeptRecord& kept, const char* gamePath, char** argv) {
    const sigset_t forwarded = signalsToForward();
    sigset_t originalMask;
    sigprocmask(SIG_BLOCK, &forwarded, &originalMask);
    // A child that ends must be seen, even when the keeper was started with SIGCHLD ignored.
    struct sigaction originalChild {
    }, defaultChild{};
    defaultChild.sa_handler = SIG_DFL;
    sigaction(SIGCHLD, &defaultChild, &originalChild);

    int ends[2] = {-1, -1};
    const int signals = signalfd(-1, &forwarded, SFD_CLOEXEC | SFD_NONBLOCK);
    const bool ready =
        signals >= 0 && socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends) == 0;
    const pid_t game = ready ? fork() : -1;
    if (game == 0) {
        close(kept.fd);
        close(ends[0]);
        close(signals);
        startGame(gamePath, argv, ends[1], originalMask, originalChild);
    }
    if (game < 0) {
        // No keeper: the game runs without the shared record, as where there is none.
        close(kept.fd);
        startGame(gamePath, argv, -1, originalMask, originalChild);
    }
    close(ends[1]);
    return endLikeTheGame(serveUntilGameEnds(kept, ends[0], signals, game));
}
