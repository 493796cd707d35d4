// The keeper of the installed game's shared record, with a real score file in a scratch
// directory: what it answers, what it refuses, how it writes and locks, and the game's side of
// the conversation, played by the game's own load and save in a child process.
#include "support/child_process.h"
#include "support/emulator.h"
#include "support/surfaces.h"

#include "host/keeper/keeper.h"
#include "host/keeper/record_file.h"
#include "host/score_storage.h"
#include "resources/data_dir.h"
#include "scores/score_file.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/signalfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// --- Every write at the start of a file, watched --------------------------------------------

// While set, each write first looks whether anyone else could lock this file now, and the first
// one may be cut short after a number of bytes, as a full disk or a lowered limit would.
std::string watchedFile;
bool lockWasFreeAtWrite = false;
long cutFirstWriteAfter = -1;
// And the file-size limit may be lowered to this many bytes just before a write, as a limit set
// on the running keeper would be.
long limitBeforeWrite = -1;

using WriteFunction = ssize_t (*)(int, const void*, size_t, off64_t);

ssize_t watchedWrite(int fd, const void* bytes, size_t size, off64_t offset) {
    static const auto real = reinterpret_cast<WriteFunction>(dlsym(RTLD_NEXT, "pwrite64"));
    if (!watchedFile.empty()) {
        const int other = open(watchedFile.c_str(), O_RDONLY | O_CLOEXEC);
        if (other >= 0 && flock(other, LOCK_EX | LOCK_NB) == 0) {
            lockWasFreeAtWrite = true;
            flock(other, LOCK_UN);
        }
        if (other >= 0) {
            close(other);
        }
    }
    if (limitBeforeWrite >= 0) {
        const rlimit lowered{static_cast<rlim_t>(limitBeforeWrite), RLIM_INFINITY};
        setrlimit(RLIMIT_FSIZE, &lowered);
    }
    if (cutFirstWriteAfter >= 0 && size > static_cast<size_t>(cutFirstWriteAfter)) {
        const auto cut = static_cast<size_t>(cutFirstWriteAfter);
        cutFirstWriteAfter = -1;
        return real(fd, bytes, cut, offset);
    }
    return real(fd, bytes, size, offset);
}

} // namespace

extern "C" ssize_t pwrite(int fd, const void* bytes, size_t size, off_t offset) {
    return watchedWrite(fd, bytes, size, offset);
}

extern "C" ssize_t pwrite64(int fd, const void* bytes, size_t size, off64_t offset) {
    return watchedWrite(fd, bytes, size, offset);
}

namespace {

const std::string sharedFile = "shared.scores";

Bytes reported(uint16_t kills, uint16_t points) {
    return {'G', uint8_t(kills >> 8), uint8_t(kills & 0xff), uint8_t(points >> 8),
            uint8_t(points & 0xff)};
}

const Bytes askMessage{'L'};
const Bytes storeMessage{'S'};

Bytes stored(const Bytes& record) {
    Bytes answer(1 + record.size(), 'K');
    for (std::size_t byte = 0; byte < record.size(); ++byte) {
        answer[1 + byte] = record[byte];
    }
    return answer;
}

std::string dataDirMessage(const char* what) {
    return std::string(what) + " '" + dataDir + "brakon.scores'\n";
}

std::string text(const std::string& name) {
    std::ifstream in(name);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class KeeperTest : public ScratchDirTest {
  protected:
    void SetUp() override {
        ScratchDirTest::SetUp();
        kept = std::make_unique<KeptRecord>();
        kept->fd = -1;
        kept->path = nullptr;
        kept->reported = 0;
        watchedFile.clear();
        lockWasFreeAtWrite = false;
        cutFirstWriteAfter = -1;
    }

    void TearDown() override {
        watchedFile.clear();
        if (kept->fd >= 0) {
            close(kept->fd);
        }
        ScratchDirTest::TearDown();
    }

    // The keeper of a shared file that holds `bytes`.
    void keep(const Bytes& bytes) {
        writeFile(sharedFile, bytes);
        path = (dir / sharedFile).string();
        kept->fd = openRecordFile(path.c_str());
        kept->path = path.c_str();
        ASSERT_GE(kept->fd, 0);
    }

    // The keeper's answer to one message.
    Bytes say(const Bytes& message) {
        unsigned char answer[recordAnswerSize];
        const std::size_t size = answerMessage(*kept, message.data(), message.size(), answer);
        return Bytes(answer, answer + size);
    }

    std::unique_ptr<KeptRecord> kept;
    std::string path;
};

TEST_F(KeeperTest, AnswersTheStartUpReadWithTheStoredRecord) {
    struct Case {
        Bytes file, answer;
    };
    const Case cases[] = {
        {{0x00, 0x0C, 0x04, 0xB0}, {'R', 0x00, 0x0C, 0x04, 0xB0}},
        {{0x00, 0x0C, 0x04, 0xB0, 0x07}, {'N'}},
        {{0x00, 0x0C, 0x04}, {'N'}},
        {{}, {'N'}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.file.size()) + " bytes");
        if (kept->fd >= 0) {
            close(kept->fd);
        }
        keep(c.file);
        EXPECT_EQ(say(askMessage), c.answer);
        EXPECT_EQ(readFile(sharedFile), c.file);
    }
}

// The games are folded in the order they came, by the pair rule, into the record that the file
// holds when the store is asked for. The pair rule is no ranking: the same two games in the
// other order leave another record.
TEST_F(KeeperTest, FoldsTheReportedGamesInOrderIntoTheRecordStoredNow) {
    struct Case {
        const char* name;
        std::vector<std::pair<uint16_t, uint16_t>> games;
        Bytes file, after;
    };
    const Bytes record{0x00, 0x0C, 0x04, 0xB0}; // 12 kills, 1200 points
    const Case cases[] = {
        {"no game", {}, record, record},
        {"a worse game", {{11, 1100}}, record, record},
        {"the same game", {{12, 1200}}, record, record},
        {"more kills", {{13, 900}}, record, {0x00, 0x0D, 0x03, 0x84}},
        {"more points", {{5, 1300}}, record, {0x00, 0x05, 0x05, 0x14}},
        {"more kills, then more points", {{13, 900}, {5, 1300}}, record, {0x00, 0x05, 0x05, 0x14}},
        {"more points, then more kills", {{5, 1300}, {13, 900}}, record, {0x00, 0x0D, 0x03, 0x84}},
        {"one game twice", {{13, 900}, {13, 900}}, record, {0x00, 0x0D, 0x03, 0x84}},
        {"a file of five bytes", {{1, 10}}, {0, 0, 0, 0, 7}, {0x00, 0x01, 0x00, 0x0A, 7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (kept->fd >= 0) {
            close(kept->fd);
        }
        keep({0, 0, 0, 0});
        for (const auto& [kills, points] : c.games) {
            EXPECT_EQ(say(reported(kills, points)), Bytes{});
        }
        // Another game stores its record meanwhile.
        writeFile(sharedFile, c.file);
        const Bytes answer = say(storeMessage);
        EXPECT_EQ(readFile(sharedFile), c.after);
        const Bytes first(c.after.begin(), c.after.begin() + 4);
        EXPECT_EQ(answer, c.file.size() == 4 ? stored(first) : stored({0x00, 0x01, 0x00, 0x0A}));
    }
}

// Nothing but exactly a game, a read or a store is taken: every other message is refused, gets
// no answer, and the next store leaves the record as it was.
TEST_F(KeeperTest, RefusesEveryMessageThatIsNotExactlyARequest) {
    const std::vector<Bytes> refused = {
        {'G', 0xFF, 0xFF, 0xFF},          // a game cut short
        {'G', 0xFF, 0xFF, 0xFF, 0xFF, 0}, // a game and a byte more
        {'g', 0xFF, 0xFF, 0xFF, 0xFF},    // no such request
        {'K', 0xFF, 0xFF, 0xFF, 0xFF},    // the keeper's own answer
        {'R', 0xFF, 0xFF, 0xFF, 0xFF},    {'S', 'S'}, {'L', 0}, {0}, {'X'},
    };
    keep({0x00, 0x2A, 0x01, 0xA4});
    for (const Bytes& message : refused) {
        EXPECT_EQ(say(message), Bytes{});
    }
    EXPECT_EQ(say(storeMessage), stored({0x00, 0x2A, 0x01, 0xA4}));
    EXPECT_EQ(readFile(sharedFile), (Bytes{0x00, 0x2A, 0x01, 0xA4}));
}

TEST_F(KeeperTest, TakesNoMoreGamesThanARunCanPlay) {
    keep({0x00, 0x2A, 0x01, 0xA4});
    for (std::size_t game = 0; game < maxReportedGames; ++game) {
        say(reported(1, 1));
    }
    say(reported(0xFFFF, 0xFFFF));
    EXPECT_EQ(say(storeMessage), stored({0x00, 0x2A, 0x01, 0xA4}));
    // The store takes the games it had; the next ones are taken again.
    say(reported(50, 600));
    EXPECT_EQ(say(storeMessage), stored({0x00, 0x32, 0x02, 0x58}));
}

// On the socket itself: a message longer than any request is refused rather than read in part,
// and descriptors sent along with one never reach the keeper.
TEST_F(KeeperTest, RefusesOversizedMessagesAndPassedDescriptors) {
    keep({0x00, 0x2A, 0x01, 0xA4});
    int ends[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends), 0);
    Bytes oversized = reported(0xFFFF, 0xFFFF);
    oversized.resize(64, 0xFF);
    ASSERT_EQ(send(ends[1], oversized.data(), oversized.size(), 0), 64);
    EXPECT_TRUE(serveMessage(*kept, ends[0]));

    const int passed = open(sharedFile.c_str(), O_RDONLY | O_CLOEXEC);
    const Bytes game = reported(0xFFFF, 0xFFFF);
    iovec part{const_cast<uint8_t*>(game.data()), game.size()};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
    msghdr header{};
    header.msg_iov = &part;
    header.msg_iovlen = 1;
    header.msg_control = control;
    header.msg_controllen = sizeof control;
    cmsghdr* rights = CMSG_FIRSTHDR(&header);
    rights->cmsg_level = SOL_SOCKET;
    rights->cmsg_type = SCM_RIGHTS;
    rights->cmsg_len = CMSG_LEN(sizeof(int));
    std::memcpy(CMSG_DATA(rights), &passed, sizeof passed);
    const auto descriptors = [] {
        return std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                             std::filesystem::directory_iterator());
    };
    const auto before = descriptors();
    ASSERT_EQ(sendmsg(ends[1], &header, 0), static_cast<ssize_t>(game.size()));
    EXPECT_TRUE(serveMessage(*kept, ends[0]));
    EXPECT_EQ(descriptors(), before);
    close(passed);

    const unsigned char store = storeGames;
    ASSERT_EQ(send(ends[1], &store, 1, 0), 1);
    EXPECT_TRUE(serveMessage(*kept, ends[0]));
    unsigned char answer[16];
    EXPECT_EQ(recv(ends[1], answer, sizeof answer, MSG_DONTWAIT), 5);
    EXPECT_EQ(Bytes(answer, answer + 5), stored({0x00, 0x2A, 0x01, 0xA4}));
    close(ends[1]);
    EXPECT_FALSE(serveMessage(*kept, ends[0]));
    close(ends[0]);
}

// The lock is held from the read of the record to the write of the new one: released any
// earlier, another game's save could read the same record in between, and the later write
// would undo the other game's.
TEST_F(KeeperTest, HoldsTheLockFromTheReadToTheWrite) {
    keep({0x00, 0x0C, 0x04, 0xB0});
    say(reported(13, 900));
    watchedFile = path;
    EXPECT_EQ(say(storeMessage), stored({0x00, 0x0D, 0x03, 0x84}));
    watchedFile.clear();
    EXPECT_FALSE(lockWasFreeAtWrite);
}

TEST_F(KeeperTest, AWriteCutShortLeavesThePreviousRecord) {
    for (long cut = 1; cut < 4; ++cut) {
        SCOPED_TRACE(std::to_string(cut) + " bytes written");
        if (kept->fd >= 0) {
            close(kept->fd);
        }
        keep({0x00, 0x2A, 0x01, 0xA4});
        say(reported(50, 600));
        cutFirstWriteAfter = cut;
        EXPECT_EQ(say(storeMessage), Bytes{'W'});
        EXPECT_EQ(readFile(sharedFile), (Bytes{0x00, 0x2A, 0x01, 0xA4}));
    }
}

// An administrator replaced or removed the file while the game ran: the games go into the file
// that is at the path now, or nowhere.
TEST_F(KeeperTest, StoresIntoTheFileAtThePathNow) {
    keep({0x00, 0x2A, 0x01, 0xA4});
    ASSERT_EQ(link(sharedFile.c_str(), "old.scores"), 0);
    writeFile("new.scores", {0x00, 0x0C, 0x04, 0xB0});
    ASSERT_EQ(rename("new.scores", sharedFile.c_str()), 0);
    say(reported(13, 900));
    EXPECT_EQ(say(storeMessage), stored({0x00, 0x0D, 0x03, 0x84}));
    EXPECT_EQ(readFile(sharedFile), (Bytes{0x00, 0x0D, 0x03, 0x84}));
    EXPECT_EQ(readFile("old.scores"), (Bytes{0x00, 0x2A, 0x01, 0xA4}));

    ASSERT_EQ(unlink(sharedFile.c_str()), 0);
    say(reported(50, 600));
    EXPECT_EQ(say(storeMessage), Bytes{'U'});
    std::filesystem::create_directory(sharedFile);
    say(reported(50, 600));
    EXPECT_EQ(say(storeMessage), Bytes{'U'});
    EXPECT_EQ(readFile("old.scores"), (Bytes{0x00, 0x2A, 0x01, 0xA4}));
}

// What a child process reports back: how it ended and what it printed.
struct ChildEnd {
    int status = 0;
    std::string out, err;
};

std::string drain(int fd) {
    std::string read;
    char buffer[256];
    ssize_t got = 0;
    while ((got = ::read(fd, buffer, sizeof buffer)) > 0) {
        read.append(buffer, static_cast<std::size_t>(got));
    }
    close(fd);
    return read;
}

// Runs `call` in a child under a file-size limit of `limit` bytes, its standard output and error
// on pipes (which no limit cuts short).
template <typename F>
ChildEnd runLimited(rlim_t limit, F&& call) {
    int out[2], err[2];
    EXPECT_EQ(pipe(out), 0);
    EXPECT_EQ(pipe(err), 0);
    const pid_t child = startChild([&] {
        const rlimit fileSize{limit, RLIM_INFINITY};
        if (dup2(out[1], STDOUT_FILENO) < 0 || dup2(err[1], STDERR_FILENO) < 0 ||
            setrlimit(RLIMIT_FSIZE, &fileSize) != 0) {
            _exit(100);
        }
        const int status = call();
        std::fflush(nullptr);
        _exit(status);
        return status;
    });
    close(out[1]);
    close(err[1]);
    ChildEnd end;
    end.out = drain(out[0]);
    end.err = drain(err[0]);
    end.status = waitForChild(child);
    return end;
}

// Under a file-size limit the four bytes are written whole or not at all, and the signal that
// the limit raises never ends the process: the keeper answers, the game says it could not write.
TEST_F(KeeperTest, UnderAFileSizeLimitTheRecordIsWrittenWholeOrNotAtAll) {
    const Bytes before{0x00, 0x2A, 0x01, 0xA4}; // 42 kills, 420 points
    const Bytes after{0x00, 0x32, 0x02, 0x58};  // 50 kills, 600 points
    for (rlim_t limit = 0; limit <= 4; ++limit) {
        SCOPED_TRACE("limit " + std::to_string(limit));
        if (kept->fd >= 0) {
            close(kept->fd);
        }
        keep(before);
        say(reported(50, 600));
        const ChildEnd keeper = runLimited(limit, [this] { return say(storeMessage)[0]; });
        ASSERT_TRUE(WIFEXITED(keeper.status)) << "status " << keeper.status;
        EXPECT_EQ(WEXITSTATUS(keeper.status), limit < 4 ? 'W' : 'K');
        EXPECT_EQ(readFile(sharedFile), limit < 4 ? before : after);

        // The build tree's game, writing its own file the same way.
        writeFile(scoreFileName, before);
        const ChildEnd game = runLimited(limit, [] {
            loadBestResults();
            saveBestResults(50, 600);
            return 0;
        });
        ASSERT_TRUE(WIFEXITED(game.status)) << "status " << game.status;
        EXPECT_EQ(game.out, "Loading highscores from file 'brakon.scores'\n"
                            "Saving highscores to file 'brakon.scores'\n");
        EXPECT_EQ(game.err, limit < 4 ? "Error occurred while writing highscores.\n" : "");
        EXPECT_EQ(readFile(scoreFileName), limit < 4 ? before : after);
    }
}

// A limit lowered between the keeper's look at it and its write cuts the write short and raises
// SIGXFSZ: the signal does not end the keeper, and the record stays the previous one.
TEST_F(KeeperTest, ALimitLoweredDuringTheWriteLeavesThePreviousRecord) {
    for (long limit = 0; limit < 4; ++limit) {
        SCOPED_TRACE("limit " + std::to_string(limit));
        if (kept->fd >= 0) {
            close(kept->fd);
        }
        keep({0x00, 0x2A, 0x01, 0xA4});
        say(reported(50, 600));
        const ChildEnd keeper = runLimited(RLIM_INFINITY, [this, limit] {
            limitBeforeWrite = limit;
            return say(storeMessage)[0];
        });
        ASSERT_TRUE(WIFEXITED(keeper.status)) << "status " << keeper.status;
        EXPECT_EQ(WEXITSTATUS(keeper.status), 'W');
        EXPECT_EQ(readFile(sharedFile), (Bytes{0x00, 0x2A, 0x01, 0xA4}));
    }
}

// The build tree's game holds the lock of its own file from the read to the write as well.
TEST_F(KeeperTest, TheGamesOwnSaveHoldsTheLockFromTheReadToTheWrite) {
    writeFile(scoreFileName, {0x00, 0x0C, 0x04, 0xB0});
    testing::internal::CaptureStdout();
    loadBestResults();
    watchedFile = (dir / scoreFileName).string();
    saveBestResults(13, 900);
    watchedFile.clear();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(readFile(scoreFileName), (Bytes{0x00, 0x0D, 0x03, 0x84}));
    EXPECT_FALSE(lockWasFreeAtWrite);
}

// --- The game's side, with the keeper as its parent -------------------------------------------

constexpr uid_t nobody = 65534;

enum class Keeper {
    stays,             // answers everything
    leavesAfterLoad,   // is gone once it has answered the start-up read
    fileGoneAfterLoad, // the file is removed once the start-up read is answered
    betterAfterLoad,   // another game stores 42 kills and 420 points once the read is answered
};

class GameWithKeeperTest : public KeeperTest {
  protected:
    // Plays `call` as the game, a child whose parent keeps the shared record; `asNobody` runs it
    // as an ordinary user.
    template <typename F>
    ChildEnd play(F&& call, Keeper keeper = Keeper::stays, bool asNobody = false) {
        int ends[2];
        EXPECT_EQ(socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends), 0);
        std::filesystem::permissions(dir, std::filesystem::perms::all);
        const pid_t child = startChild([&] {
            close(ends[0]);
            if (dup2(ends[1], keeperDescriptor) != keeperDescriptor ||
                !std::freopen("child.out", "w", stdout) ||
                !std::freopen("child.err", "w", stderr) ||
                (asNobody && setresuid(nobody, nobody, nobody) != 0)) {
                _exit(100);
            }
            bestKills = 0;
            bestPoints = 0;
            unsavedGames.clear();
            if (!findRecordKeeperAndDropGroup()) {
                _exit(101);
            }
            std::cout << "kept " << sharedRecordIsKept() << std::endl;
            call();
            std::cout << "best " << bestKills << " " << bestPoints << std::endl;
            std::fflush(nullptr);
            _exit(0);
            return 0;
        });
        close(ends[1]);
        std::size_t served = 0;
        bool listening = true;
        while (listening) {
            pollfd waiting{ends[0], POLLIN, 0};
            poll(&waiting, 1, -1);
            listening = serveMessage(*kept, ends[0]);
            ++served;
            if (served == 1 && keeper == Keeper::leavesAfterLoad) {
                listening = false;
            }
            if (served == 1 && keeper == Keeper::fileGoneAfterLoad) {
                unlink(path.c_str());
            }
            if (served == 1 && keeper == Keeper::betterAfterLoad) {
                writeFile(sharedFile, {0x00, 0x2A, 0x01, 0xA4});
            }
        }
        close(ends[0]);
        ChildEnd end;
        end.status = waitForChild(child);
        EXPECT_TRUE(WIFEXITED(end.status) && WEXITSTATUS(end.status) == 0)
            << "status " << end.status;
        end.out = text("child.out");
        end.err = text("child.err");
        return end;
    }
};

TEST_F(GameWithKeeperTest, LoadsAndSavesThroughTheKeeper) {
    keep({0x00, 0x0C, 0x04, 0xB0});
    const ChildEnd game = play([] {
        loadBestResults();
        std::cout << "loaded " << bestKills << " " << bestPoints << std::endl;
        saveBestResults(13, 900);
    });
    EXPECT_EQ(game.out, "kept 1\n" + dataDirMessage("Loading highscores from file") +
                            "loaded 12 1200\n" + dataDirMessage("Saving highscores to file") +
                            "best 13 900\n");
    EXPECT_EQ(game.err, "");
    EXPECT_EQ(readFile(sharedFile), (Bytes{0x00, 0x0D, 0x03, 0x84}));
}

TEST_F(GameWithKeeperTest, ASharedFileOfAnotherSizeLoadsAsZeroWithoutAnError) {
    keep({0x00, 0x0C, 0x04, 0xB0, 0x07});
    const ChildEnd game = play([] {
        loadBestResults();
        std::cout << "loaded " << bestKills << " " << bestPoints << std::endl;
    });
    EXPECT_EQ(game.out, "kept 1\n" + dataDirMessage("Loading highscores from file") +
                            "loaded 0 0\nbest 0 0\n");
    EXPECT_EQ(game.err, "");
}

// The run's finished games come first and the game in progress last: the pair rule is no
// ranking, so the other order would leave another record.
TEST_F(GameWithKeeperTest, TheGameInProgressIsFoldedAfterTheFinishedGames) {
    keep({0x00, 0x0C, 0x04, 0xB0}); // 12 kills, 1200 points
    const ChildEnd game = play([] {
        loadBestResults();
        updateBestResults(13, 900); // a finished game, at the game-over panel
        saveBestResults(5, 1300);   // the game in progress at the exit
    });
    EXPECT_EQ(game.err, "");
    EXPECT_EQ(readFile(sharedFile), (Bytes{0x00, 0x05, 0x05, 0x14}));
}

// A player's own file that the game may read but not write cannot forge the shared record: the
// save goes to the keeper, which folds this run's game into the record it holds, whatever the
// player's file claimed.
TEST_F(GameWithKeeperTest, APlayersUnwritableFileNeverReachesTheSharedRecord) {
    if (geteuid() != 0) {
        if (BRAKON_TESTS_REQUIRED) {
            FAIL() << "every test must run here, but only the superuser can play as another user";
        }
        GTEST_SKIP() << "only the superuser can play as another user";
    }
    for (const Bytes& own : {Bytes{0xFF, 0xFF, 0xFF, 0xFF}, Bytes{0x00, 0x01, 0x02, 0x03, 0x04}}) {
        SCOPED_TRACE(std::to_string(own.size()) + " bytes of the player's");
        if (kept->fd >= 0) {
            close(kept->fd);
        }
        std::filesystem::remove(scoreFileName);
        writeFile(scoreFileName, own);
        ASSERT_EQ(chmod(scoreFileName, 0444), 0);
        keep({0x00, 0x2A, 0x01, 0xA4}); // 42 kills, 420 points
        const ChildEnd game = play(
            [] {
                loadBestResults();
                saveBestResults(0, 0);
            },
            Keeper::stays, true);
        EXPECT_EQ(game.out, "kept 1\nLoading highscores from file 'brakon.scores'\n" +
                                dataDirMessage("Saving highscores to file") + "best 42 420\n");
        EXPECT_EQ(game.err, "");
        EXPECT_EQ(readFile(sharedFile), (Bytes{0x00, 0x2A, 0x01, 0xA4}));
        EXPECT_EQ(readFile(scoreFileName), own);
    }
}

// The keeper killed while the game runs: the game plays on, and its save says that it could not
// write, writing nothing.
TEST_F(GameWithKeeperTest, WithTheKeeperGoneTheSaveReportsAWriteError) {
    keep({0x00, 0x0C, 0x04, 0xB0});
    const ChildEnd game = play(
        [] {
            loadBestResults();
            saveBestResults(13, 900);
        },
        Keeper::leavesAfterLoad);
    EXPECT_EQ(game.out, "kept 1\n" + dataDirMessage("Loading highscores from file") +
                            dataDirMessage("Saving highscores to file") + "best 13 900\n");
    EXPECT_EQ(game.err, "Error occurred while writing highscores.\n");
    EXPECT_EQ(readFile(sharedFile), (Bytes{0x00, 0x0C, 0x04, 0xB0}));
}

TEST_F(GameWithKeeperTest, WithTheSharedFileGoneTheSaveSaysItCannotOpenIt) {
    keep({0x00, 0x0C, 0x04, 0xB0});
    const ChildEnd game = play(
        [] {
            loadBestResults();
            saveBestResults(13, 900);
        },
        Keeper::fileGoneAfterLoad);
    EXPECT_EQ(game.out,
              "kept 1\n" + dataDirMessage("Loading highscores from file") + "best 13 900\n");
    EXPECT_EQ(game.err, "Unable to open highscore file 'brakon.scores' or '" + dataDir +
                            "brakon.scores' for writing.\n");
}

// Between games a desktop game shows the best it loaded with its own games folded in: it asks
// the keeper again only when it saves, and stores nothing before.
TEST_F(GameWithKeeperTest, BetweenGamesTheBestIsTheGamesOwn) {
    keep({0x00, 0x0C, 0x04, 0xB0});
    const ChildEnd game = play(
        [] {
            loadBestResults();
            updateBestResults(20, 100); // a finished game
            refreshBestResults();
        },
        Keeper::betterAfterLoad);
    EXPECT_EQ(game.out,
              "kept 1\n" + dataDirMessage("Loading highscores from file") + "best 20 100\n");
    EXPECT_EQ(game.err, "");
    EXPECT_EQ(readFile(sharedFile), (Bytes{0x00, 0x2A, 0x01, 0xA4}));
}

// A socket on the keeper's descriptor that the game's parent did not make is not the keeper.
TEST_F(KeeperTest, ASocketThatIsNotTheParentsIsNoKeeper) {
    const int status = waitForChild(startChild([] {
        int ends[2];
        if (socketpair(AF_UNIX, SOCK_SEQPACKET, 0, ends) != 0 ||
            dup2(ends[1], keeperDescriptor) != keeperDescriptor ||
            !findRecordKeeperAndDropGroup()) {
            _exit(100);
        }
        _exit(sharedRecordIsKept() ? 1 : 0);
        return 0;
    }));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
}

// --- The keeper's process, with a shell script for a game ------------------------------------

// Whether readv of a signalfd gives this process the signal's number. The keeper reads its
// signals with readv; qemu-user translates what read gives from a signalfd into the emulated
// machine's byte order and signal numbers, but hands readv the host's bytes untouched, so a
// big-endian keeper on a little-endian host reads SIGCHLD (17) as 17 << 24 and never sees its
// game end.
bool readvOfSignalfdGivesTheSignal() {
    sigset_t probe;
    sigset_t original;
    sigemptyset(&probe);
    sigaddset(&probe, SIGUSR2);
    sigprocmask(SIG_BLOCK, &probe, &original);
    const int signals = signalfd(-1, &probe, SFD_CLOEXEC | SFD_NONBLOCK);
    signalfd_siginfo info{};
    iovec part{&info, sizeof info};
    const bool given = signals >= 0 && raise(SIGUSR2) == 0 &&
                       readv(signals, &part, 1) == static_cast<ssize_t>(sizeof info) &&
                       info.ssi_signo == SIGUSR2;
    if (signals >= 0) {
        close(signals);
    }
    sigprocmask(SIG_SETMASK, &original, nullptr);
    return given;
}

class KeeperProcessTest : public KeeperTest {
  protected:
    // Under an emulator that garbles readv of a signalfd (qemu-user for s390x on a little-endian
    // host) the keeper never sees its game end, and these tests would hang: they are left to the
    // machine itself there. Natively a garbled signal is the keeper's fault and the tests run.
    void SetUp() override {
        KeeperTest::SetUp();
        if (underEmulator() && !readvOfSignalfdGivesTheSignal()) {
            GTEST_SKIP() << "not under this emulator: its readv of a signalfd gives the host's "
                            "bytes, and the keeper would never see its game end";
        }
    }
    // Starts the keeper of the shared file in a child, with `script` as its game.
    pid_t start(const std::string& script) {
        keep({0x00, 0x0C, 0x04, 0xB0});
        return startChild([&] {
            std::string body = script;
            char* argv[] = {const_cast<char*>("sh"), const_cast<char*>("-c"), body.data(), nullptr};
            _exit(keepRecordForGame(*kept, "/bin/sh", argv));
            return 0;
        });
    }

    static int waitFor(pid_t keeper) { return waitForChild(keeper); }

    // Waits until the game has written `name`.
    static bool awaitFile(const std::string& name) {
        for (int tries = 0; tries < 6000; ++tries) {
            if (std::filesystem::exists(name)) {
                return true;
            }
            usleep(10'000);
        }
        return false;
    }
};

TEST_F(KeeperProcessTest, EndsWithTheGamesStatus) {
    const int status = waitFor(start("exit 3"));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 3) << "status " << status;
}

TEST_F(KeeperProcessTest, EndsByTheSignalThatEndedTheGame) {
    const int status = waitFor(start("kill -s SEGV $$"));
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGSEGV) << "status " << status;
}

// What the player's shell signals is the keeper: the game receives it and ends its own way.
TEST_F(KeeperProcessTest, PassesTheSignalsItIsSentOnToTheGame) {
    for (const int signal : {SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2}) {
        SCOPED_TRACE(strsignal(signal));
        if (kept->fd >= 0) {
            close(kept->fd);
        }
        std::filesystem::remove("ready");
        const pid_t keeper = start("trap 'exit 7' " + std::to_string(signal) +
                                   "; : > ready; while :; do sleep 0.01; done");
        ASSERT_TRUE(awaitFile("ready"));
        kill(keeper, signal);
        const int status = waitFor(keeper);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 7) << "status " << status;
    }
}

// The game has the keeper's socket on its descriptor and no descriptor of the record file.
TEST_F(KeeperProcessTest, TheGameHoldsTheSocketAndNotTheFile) {
    const int status = waitFor(start("ls -l /proc/$$/fd > fds"));
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    const std::string fds = text("fds");
    EXPECT_EQ(fds.find(sharedFile), std::string::npos) << fds;
    EXPECT_NE(fds.find("socket:"), std::string::npos) << fds;
}

// The build tree's game as the keeper's child, ended by a signal sent to the keeper as a
// player's shell would send it: it loads through the keeper, ends through its save, and the
// keeper answers that save before it ends with the game's status.
TEST_F(KeeperProcessTest, TheGameLoadsAndSavesThroughItsKeeperAndEndsAsTheGameDid) {
    keep({0x00, 0x0C, 0x04, 0xB0});
    // A cross build's game starts through its emulator, which is given the game to run.
    std::vector<std::string> command = throughEmulator({BRAKON_BUILD_GAME});
    std::vector<char*> argv;
    for (std::string& word : command) {
        argv.push_back(word.data());
    }
    if (!underEmulator()) {
        argv[0] = const_cast<char*>("brakon");
    }
    argv.push_back(nullptr);
    const std::string program = command[0];
    const pid_t keeper = startChild([&] {
        if (!std::freopen("game.out", "w", stdout) || !std::freopen("game.err", "w", stderr)) {
            _exit(100);
        }
        _exit(keepRecordForGame(*kept, program.c_str(), argv.data()));
        return 0;
    });
    const std::string loaded = dataDirMessage("Loading highscores from file");
    bool started = false;
    for (int tries = 0; tries < 6000 && !started; ++tries) {
        started = text("game.out").find(loaded) != std::string::npos;
        usleep(10'000);
    }
    ASSERT_TRUE(started) << text("game.out") << text("game.err");
    writeFile(sharedFile, {0x00, 0x2A, 0x01, 0xA4}); // another game's record, stored meanwhile
    kill(keeper, SIGTERM);
    const int status = waitFor(keeper);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    EXPECT_EQ(text("game.out"), loaded + dataDirMessage("Saving highscores to file"));
    EXPECT_EQ(text("game.err"), "");
    EXPECT_EQ(readFile(sharedFile), (Bytes{0x00, 0x2A, 0x01, 0xA4}));
}

} // namespace
