// The best results and the four-byte score file, with real files in a scratch working directory.
#include "support/child_process.h"
#include "support/injected_faults.h"
#include "support/surfaces.h"

#include "host/host.h"
#include "resources/data_dir.h"
#include "scores/score_file.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

const std::string localFile = "brakon.scores";

std::string loadingMessage() {
    return "Loading highscores from file 'brakon.scores'\n";
}

std::string savingMessage() {
    return "Saving highscores to file 'brakon.scores'\n";
}

std::string noFileMessage(const char* purpose) {
    return "Unable to open highscore file 'brakon.scores' or '" + dataDir + "brakon.scores' for " +
           purpose + ".\n";
}

// What one call printed on each stream.
struct Output {
    std::string out, err;
};

template <typename F>
Output captured(F&& call) {
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    call();
    Output o;
    o.out = testing::internal::GetCapturedStdout();
    o.err = testing::internal::GetCapturedStderr();
    return o;
}

class ScoresTest : public ScratchDirTest {
  protected:
    void SetUp() override {
        ScratchDirTest::SetUp();
        bestKills = 0;
        bestPoints = 0;
        unsavedGames.clear();
    }

    static void setBest(uint16_t kills, uint16_t points) {
        bestKills = kills;
        bestPoints = points;
    }

    // A game that ended earlier in this run, folded in as the game-over panel does.
    static void finishGame(uint16_t kills, uint16_t points) { updateBestResults(kills, points); }
};

TEST_F(ScoresTest, LoadsBigEndianKillsAndPoints) {
    writeFile(localFile, {0x00, 0x0C, 0x04, 0xB0});
    const Output o = captured(loadBestResults);
    EXPECT_EQ(bestKills, 12);
    EXPECT_EQ(bestPoints, 1200);
    EXPECT_EQ(o.out, loadingMessage());
    EXPECT_EQ(o.err, "");
    EXPECT_TRUE(bestResultsLoaded);
}

TEST_F(ScoresTest, AFileOfTheWrongSizeLoadsAsZeroWithoutAnError) {
    for (const Bytes& bytes :
         {Bytes{}, Bytes{0x00, 0x0C, 0x04}, Bytes{0x00, 0x0C, 0x04, 0xB0, 7}}) {
        SCOPED_TRACE(std::to_string(bytes.size()) + " bytes");
        writeFile(localFile, bytes);
        setBest(5, 50);
        const Output o = captured(loadBestResults);
        EXPECT_EQ(bestKills, 0);
        EXPECT_EQ(bestPoints, 0);
        EXPECT_EQ(o.out, loadingMessage());
        EXPECT_EQ(o.err, "");
    }
}

TEST_F(ScoresTest, AReadErrorIsReportedAndLoadsAsZero) {
    writeFile(localFile, {0x00, 0x0C, 0x04, 0xB0});
    setBest(5, 50);
    failReadsOf(localFile);
    const Output o = captured(loadBestResults);
    readAllFiles();
    EXPECT_EQ(o.out, loadingMessage());
    EXPECT_EQ(o.err, "Error occurred while reading highscores.\n");
    EXPECT_EQ(bestKills, 0);
    EXPECT_EQ(bestPoints, 0);
}

TEST_F(ScoresTest, SavingAFiveByteFileRewritesTheFirstFourAndKeepsTheFifth) {
    writeFile(localFile, {9, 9, 9, 9, 0x77});
    finishGame(12, 1200);
    const Output o = captured([] { saveBestResults(0, 0); });
    EXPECT_EQ(o.out, savingMessage());
    EXPECT_EQ(o.err, "");
    EXPECT_EQ(readFile(localFile), (Bytes{0x00, 0x0C, 0x04, 0xB0, 0x77}));
    // Still the wrong size, so the next run starts from zero again.
    captured(loadBestResults);
    EXPECT_EQ(bestKills, 0);
    EXPECT_EQ(bestPoints, 0);
}

TEST_F(ScoresTest, SaveWritesBigEndianInPlaceAndLoadsBack) {
    writeFile(localFile, {0, 0, 0, 0});
    finishGame(0x1234, 0xABCD);
    const Output o = captured([] { saveBestResults(0, 0); });
    EXPECT_EQ(o.out, savingMessage());
    EXPECT_EQ(o.err, "");
    EXPECT_EQ(readFile(localFile), (Bytes{0x12, 0x34, 0xAB, 0xCD}));
    setBest(0, 0);
    captured(loadBestResults);
    EXPECT_EQ(bestKills, 0x1234);
    EXPECT_EQ(bestPoints, 0xABCD);
}

TEST_F(ScoresTest, SaveFoldsTheCurrentGameIn) {
    writeFile(localFile, {0x00, 0x0C, 0x04, 0xB0});
    setBest(12, 1200);
    captured([] { saveBestResults(13, 900); });
    EXPECT_EQ(readFile(localFile), (Bytes{0x00, 0x0D, 0x03, 0x84}));
    EXPECT_EQ(bestKills, 13);
    EXPECT_EQ(bestPoints, 900);
}

// Another game sharing the file may store its record while this one plays. The save folds this
// run's games, in order, into what the file holds by then, so only a better game replaces it.
TEST_F(ScoresTest, ARecordStoredDuringPlayIsOnlyReplacedByABetterGame) {
    struct Case {
        const char* name;
        std::vector<std::pair<uint16_t, uint16_t>> finished;
        uint16_t kills, points; // the game in progress at the exit
        Bytes stored;
    };
    const Case cases[] = {
        {"an idle game", {}, 0, 0, {0x00, 0x0C, 0x04, 0xB0}},
        {"a worse game", {}, 11, 1100, {0x00, 0x0C, 0x04, 0xB0}},
        {"more kills", {}, 13, 900, {0x00, 0x0D, 0x03, 0x84}},
        {"two finished games, then an idle one",
         {{5, 1300}, {13, 900}},
         0,
         0,
         {0x00, 0x0D, 0x03, 0x84}},
        {"a finished game that beats it, then one that does not",
         {{5, 1300}},
         1,
         10,
         {0x00, 0x05, 0x05, 0x14}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        unsavedGames.clear();
        writeFile(localFile, {0, 0, 0, 0});
        captured(loadBestResults);
        for (const auto& [kills, points] : c.finished) {
            finishGame(kills, points);
        }
        writeFile(localFile, {0x00, 0x0C, 0x04, 0xB0}); // 12 kills, 1200 points, from elsewhere
        const Output o = captured([&] { saveBestResults(c.kills, c.points); });
        EXPECT_EQ(o.out, savingMessage());
        EXPECT_EQ(o.err, "");
        EXPECT_EQ(readFile(localFile), c.stored);
    }
}

// At a new game the best shown is what the next save would store: the record the file holds by
// then (another game may have stored it), with this run's unsaved games folded in. A file that
// holds no record leaves the best as it was. Nothing is said or written.
TEST_F(ScoresTest, ANewGameShowsTheStoredRecordWithTheUnsavedGamesFoldedIn) {
    struct Case {
        const char* name;
        std::vector<std::pair<uint16_t, uint16_t>> unsaved;
        Bytes stored;
        uint16_t kills, points; // the best shown afterwards
    };
    const Bytes stored{0x00, 0x0C, 0x04, 0xB0}; // 12 kills, 1200 points, from elsewhere
    const Case cases[] = {
        {"a better record stored elsewhere", {}, stored, 12, 1200},
        {"an unsaved game that beats it", {{13, 900}}, stored, 13, 900},
        {"an unsaved game that does not", {{3, 30}}, stored, 12, 1200},
        {"a file of five bytes", {}, Bytes{0x00, 0x0C, 0x04, 0xB0, 7}, 5, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(localFile, c.stored);
        unsavedGames.clear();
        for (const auto& [kills, points] : c.unsaved) {
            unsavedGames.push_back({kills, points});
        }
        setBest(5, 50);
        const Output o = captured(refreshBestResults);
        EXPECT_EQ(bestKills, c.kills);
        EXPECT_EQ(bestPoints, c.points);
        EXPECT_EQ(o.out, "");
        EXPECT_EQ(o.err, "");
        EXPECT_EQ(readFile(localFile), c.stored);
    }
}

// While another game holds the file for its own save, this one waits, and then folds its game
// into what the other one stored.
TEST_F(ScoresTest, TheSaveWaitsForAnotherGamesSaveAndFoldsIntoItsRecord) {
    writeFile(localFile, {0, 0, 0, 0});
    captured(loadBestResults);
    const int other = open(localFile.c_str(), O_RDWR);
    ASSERT_GE(other, 0);
    ASSERT_EQ(flock(other, LOCK_EX), 0);
    std::thread otherSave([other] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        const unsigned char record[] = {0x00, 0x14, 0x00, 0xC8}; // 20 kills, 200 points
        EXPECT_EQ(pwrite(other, record, sizeof record, 0), 4);
        flock(other, LOCK_UN);
    });
    const Output o = captured([] { saveBestResults(13, 900); });
    otherSave.join();
    close(other);
    EXPECT_EQ(o.err, "");
    EXPECT_EQ(readFile(localFile), (Bytes{0x00, 0x0D, 0x03, 0x84}));
}

// A record that cannot be read is not written over: it may be better than this run's games.
TEST_F(ScoresTest, ASaveThatCannotReadTheRecordLeavesItAlone) {
    writeFile(localFile, {0x00, 0x0C, 0x04, 0xB0});
    captured(loadBestResults);
    failReadsOf(localFile);
    const Output o = captured([] { saveBestResults(1, 10); });
    readAllFiles();
    EXPECT_EQ(o.out, savingMessage());
    EXPECT_EQ(o.err, "Error occurred while reading highscores.\n"
                     "Error occurred while writing highscores.\n");
    EXPECT_EQ(readFile(localFile), (Bytes{0x00, 0x0C, 0x04, 0xB0}));
}

struct UpdateCase {
    uint16_t bestKills, bestPoints, kills, points;
    uint16_t newKills, newPoints;
};

// A game that beats the best in either count replaces the pair as a whole.
constexpr UpdateCase updateCases[] = {
    {12, 1200, 13, 900, 13, 900},    {12, 1200, 11, 1300, 11, 1300}, {12, 1200, 12, 1200, 12, 1200},
    {12, 1200, 12, 1199, 12, 1200},  {12, 1200, 0, 0, 12, 1200},     {0, 0, 0, 0, 0, 0},
    {40000, 10, 65535, 0, 65535, 0}, {1, 40000, 0, 65535, 0, 65535},
};

TEST_F(ScoresTest, UpdateReplacesThePairAsAWhole) {
    for (const UpdateCase& c : updateCases) {
        SCOPED_TRACE("best " + std::to_string(c.bestKills) + "/" + std::to_string(c.bestPoints) +
                     ", game " + std::to_string(c.kills) + "/" + std::to_string(c.points));
        setBest(c.bestKills, c.bestPoints);
        updateBestResults(c.kills, c.points);
        EXPECT_EQ(bestKills, c.newKills);
        EXPECT_EQ(bestPoints, c.newPoints);
    }
}

// ---- the data directory's file -------------------------------------------------------------
//
// The build tree's data directory holds the score file of the build tree's game, which other
// tests play with. So the cases that need the data directory run in a child process with a
// private view of the file system, where the scratch directory's "data" folder is mounted over
// the data directory. The child's output and the files it leaves are read back by the test.

struct ChildRun {
    std::string out, err;
    uint16_t bestKills = 0, bestPoints = 0;
};

// ordinaryUser: the user "nobody". setgidGame: nobody running a game installed setgid to
// scoreGroup, the group that owns the shared score file.
enum class Rights { unchanged, ordinaryUser, setgidGame };

constexpr uid_t nobody = 65534;
constexpr gid_t scoreGroup = 4242;

constexpr int childCannotIsolate = 3;

// The data directory may lie below a directory that others may not enter (a checkout in root's
// home), where a game run by an ordinary user could never reach it. In this process's own view
// of the file system, the first such directory is covered by an open one that holds only the
// way down to the data directory.
bool openWayDownTo(const std::string& target) {
    for (size_t end = target.find('/', 1); end != std::string::npos;
         end = target.find('/', end + 1)) {
        const std::string above = target.substr(0, end);
        struct stat info {};
        if (stat(above.c_str(), &info) != 0) {
            return false;
        }
        if ((info.st_mode & S_IXOTH) != 0) {
            continue;
        }
        if (mount("brakon-test", above.c_str(), "tmpfs", 0, "mode=0755") != 0) {
            return false;
        }
        for (end = target.find('/', end + 1);; end = target.find('/', end + 1)) {
            if (mkdir(target.substr(0, end).c_str(), 0755) != 0) {
                return false;
            }
            if (end == std::string::npos) {
                return true;
            }
        }
    }
    return true;
}

// Hides the real data directory behind `replacement`, for this process only. The mounts are
// made private first, so that nothing of it reaches the rest of the system.
bool mountOverDataDir(const std::string& replacement) {
    if (unshare(CLONE_NEWNS) != 0 && unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) {
        return false;
    }
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        return false;
    }
    // Held open, so that it can still be mounted if the way down covers where it lies.
    const int source = open(replacement.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    const std::string target = dataDir.substr(0, dataDir.size() - 1); // without its '/'
    const bool mounted = source >= 0 && openWayDownTo(target) &&
                         mount(("/proc/self/fd/" + std::to_string(source)).c_str(), target.c_str(),
                               nullptr, MS_BIND, nullptr) == 0;
    if (source >= 0) {
        close(source);
    }
    return mounted;
}

// Keeps, of all the superuser's powers, the one to look into any directory and read any file:
// the data directory may lie where an ordinary user cannot go (a checkout in root's home), and
// that power writes nothing.
bool keepOnlySearchingEverywhere() {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3]{};
    data[CAP_TO_INDEX(CAP_DAC_READ_SEARCH)].permitted = CAP_TO_MASK(CAP_DAC_READ_SEARCH);
    data[CAP_TO_INDEX(CAP_DAC_READ_SEARCH)].effective = CAP_TO_MASK(CAP_DAC_READ_SEARCH);
    return syscall(SYS_capset, &header, data) == 0;
}

// The superuser may write to any file whatever its mode, so write protection is tested with the
// rights of an ordinary user.
bool dropRights() {
    return geteuid() != 0 || (prctl(PR_SET_KEEPCAPS, 1) == 0 && setgid(nobody) == 0 &&
                              setuid(nobody) == 0 && keepOnlySearchingEverywhere());
}

// Only the superuser can make a process look like a setgid program started by someone else.
bool becomeSetgidGame() {
    return geteuid() == 0 && setgroups(0, nullptr) == 0 &&
           setresgid(nobody, scoreGroup, scoreGroup) == 0 && setresuid(nobody, nobody, nobody) == 0;
}

bool takeRights(Rights rights) {
    switch (rights) {
    case Rights::unchanged:
        return true;
    case Rights::ordinaryUser:
        return dropRights();
    case Rights::setgidGame:
        return becomeSetgidGame();
    }
    return false;
}

// Runs `call` in a child whose data directory is the scratch directory's "data" folder.
// Returns false when this system does not let a process have a private view of its mounts.
template <typename F>
bool runWithOwnDataDir(const std::filesystem::path& scratch, Rights rights, F&& call,
                       ChildRun& run) {
    const std::string outFile = (scratch / "child.out").string();
    const std::string errFile = (scratch / "child.err").string();
    const std::string bestFile = (scratch / "child.best").string();
    const int status = exitStatusOfChild([&] {
        if (!mountOverDataDir((scratch / "data").string()) || !takeRights(rights)) {
            return childCannotIsolate;
        }
        if (!std::freopen(outFile.c_str(), "w", stdout) ||
            !std::freopen(errFile.c_str(), "w", stderr)) {
            return 1;
        }
        call();
        if (std::FILE* best = std::fopen(bestFile.c_str(), "w")) {
            std::fprintf(best, "%u %u\n", unsigned(bestKills), unsigned(bestPoints));
            std::fclose(best);
        }
        return 0;
    });
    if (status == childCannotIsolate) {
        return false;
    }
    EXPECT_EQ(status, 0) << "the child did not finish";
    run.out = fileContents(outFile);
    run.err = fileContents(errFile);
    std::ifstream best(bestFile);
    unsigned kills = 0, points = 0;
    best >> kills >> points;
    run.bestKills = static_cast<uint16_t>(kills);
    run.bestPoints = static_cast<uint16_t>(points);
    return true;
}

class DataDirScoresTest : public ScoresTest {
  protected:
    void SetUp() override {
        ScoresTest::SetUp();
        std::filesystem::create_directory(dir / "data");
        // An ordinary user must be able to reach the files in here.
        std::filesystem::permissions(dir, std::filesystem::perms::all);
        std::filesystem::permissions(dir / "data", std::filesystem::perms::all);
    }

    // The score file as the child sees it in its data directory.
    std::string dataFile() const { return (dir / "data" / scoreFileName).string(); }

    template <typename F>
    ChildRun run(F&& call, Rights rights = Rights::unchanged) {
        ChildRun result;
        if (!runWithOwnDataDir(dir, rights, std::forward<F>(call), result)) {
            skipped = true;
        }
        return result;
    }

    bool skipped = false;
};

// Where the whole suite is required, a system that cannot run these cases fails them, and so
// does one that does not run them as the superuser.
#define SKIP_IF_NOT_ISOLATED()                                                                     \
    if (skipped) {                                                                                 \
        if (BRAKON_TESTS_REQUIRED) {                                                               \
            FAIL() << "this system gives no process a private view of the data directory";         \
        }                                                                                          \
        GTEST_SKIP() << "this system gives no process a private view of the data directory";       \
    }

#define SKIP_IF_NOT_SUPERUSER()                                                                    \
    if (geteuid() != 0) {                                                                          \
        if (BRAKON_TESTS_REQUIRED) {                                                               \
            FAIL() << "every test must run here, but only the superuser can start a process "      \
                      "with a setgid group";                                                       \
        }                                                                                          \
        GTEST_SKIP() << "only the superuser can start a process with a setgid group";              \
    }

std::string dataDirMessage(const char* what) {
    return std::string(what) + " '" + dataDir + "brakon.scores'\n";
}

TEST_F(DataDirScoresTest, WithoutAFileNeitherLoadNorSaveCreatesOne) {
    const ChildRun loaded = run([] {
        setBest(7, 70);
        loadBestResults();
    });
    SKIP_IF_NOT_ISOLATED();
    EXPECT_EQ(loaded.out, "");
    EXPECT_EQ(loaded.err, noFileMessage("reading"));
    EXPECT_EQ(loaded.bestKills, 7);
    EXPECT_EQ(loaded.bestPoints, 70);

    const ChildRun saved = run([] { saveBestResults(13, 900); });
    EXPECT_EQ(saved.out, "");
    EXPECT_EQ(saved.err, noFileMessage("writing"));
    EXPECT_FALSE(std::filesystem::exists(localFile));
    EXPECT_FALSE(std::filesystem::exists(dataFile()));
}

TEST_F(DataDirScoresTest, TheDataDirectoryFileIsUsedWhenTheCurrentDirectoryHasNone) {
    writeFile(dataFile(), {0x00, 0x0C, 0x04, 0xB0});
    const ChildRun loaded = run(loadBestResults);
    SKIP_IF_NOT_ISOLATED();
    EXPECT_EQ(loaded.out, dataDirMessage("Loading highscores from file"));
    EXPECT_EQ(loaded.err, "");
    EXPECT_EQ(loaded.bestKills, 12);
    EXPECT_EQ(loaded.bestPoints, 1200);

    const ChildRun saved = run([] { saveBestResults(13, 900); });
    EXPECT_EQ(saved.out, dataDirMessage("Saving highscores to file"));
    EXPECT_EQ(saved.err, "");
    EXPECT_EQ(readFile(dataFile()), (Bytes{0x00, 0x0D, 0x03, 0x84}));
    EXPECT_FALSE(std::filesystem::exists(localFile));
}

TEST_F(DataDirScoresTest, TheCurrentDirectoryFileWinsAndTheOtherIsNeverTouched) {
    writeFile(localFile, {0x00, 0x0C, 0x04, 0xB0});
    writeFile(dataFile(), {0x00, 0x63, 0x27, 0x0F});
    const ChildRun played = run([] {
        loadBestResults();
        saveBestResults(13, 900);
    });
    SKIP_IF_NOT_ISOLATED();
    EXPECT_EQ(played.out, loadingMessage() + savingMessage());
    EXPECT_EQ(played.err, "");
    EXPECT_EQ(readFile(localFile), (Bytes{0x00, 0x0D, 0x03, 0x84}));
    EXPECT_EQ(readFile(dataFile()), (Bytes{0x00, 0x63, 0x27, 0x0F}));
}

TEST_F(DataDirScoresTest, AWriteProtectedFileIsReadAndTheSaveGoesToTheDataDirectory) {
    writeFile(localFile, {0x00, 0x0C, 0x04, 0xB0});
    writeFile(dataFile(), {0, 0, 0, 0});
    ASSERT_EQ(chmod(localFile.c_str(), 0444), 0);
    ASSERT_EQ(chmod(dataFile().c_str(), 0666), 0);
    const ChildRun played = run(
        [] {
            loadBestResults();
            saveBestResults(13, 900);
        },
        Rights::ordinaryUser);
    SKIP_IF_NOT_ISOLATED();
    EXPECT_EQ(played.out, loadingMessage() + dataDirMessage("Saving highscores to file"));
    EXPECT_EQ(played.err, "");
    EXPECT_EQ(readFile(localFile), (Bytes{0x00, 0x0C, 0x04, 0xB0}));
    EXPECT_EQ(readFile(dataFile()), (Bytes{0x00, 0x0D, 0x03, 0x84}));
}

TEST_F(DataDirScoresTest, AWriteProtectedFileAloneIsReadButNotWritten) {
    writeFile(localFile, {0x00, 0x0C, 0x04, 0xB0});
    ASSERT_EQ(chmod(localFile.c_str(), 0444), 0);
    const ChildRun played = run(
        [] {
            loadBestResults();
            saveBestResults(13, 900);
        },
        Rights::ordinaryUser);
    SKIP_IF_NOT_ISOLATED();
    EXPECT_EQ(played.out, loadingMessage());
    EXPECT_EQ(played.err, noFileMessage("writing"));
    EXPECT_EQ(played.bestKills, 13);
    EXPECT_EQ(played.bestPoints, 900);
    EXPECT_EQ(readFile(localFile), (Bytes{0x00, 0x0C, 0x04, 0xB0}));
    EXPECT_FALSE(std::filesystem::exists(dataFile()));
}

TEST_F(ScoresTest, AWriteThatFailsReportsTheError) {
    // /dev/full opens for update, and every write to it fails once the buffer is flushed.
    std::filesystem::create_symlink("/dev/full", localFile);
    setBest(12, 1200);
    const Output o = captured([] { saveBestResults(0, 0); });
    EXPECT_EQ(o.out, savingMessage());
    EXPECT_EQ(o.err, "Error occurred while writing highscores.\n");
}

// A directory or a FIFO where the current directory's file would be is no score file: both
// operations go on to the data directory's file, as for a missing one, and the FIFO never holds
// the game up.
TEST_F(DataDirScoresTest, ADirectoryOrFifoInPlaceOfTheFileIsSkipped) {
    for (const bool fifo : {false, true}) {
        SCOPED_TRACE(fifo ? "FIFO" : "directory");
        std::filesystem::remove_all(localFile);
        if (fifo) {
            ASSERT_EQ(mkfifo(localFile.c_str(), 0666), 0);
        } else {
            std::filesystem::create_directory(localFile);
        }
        writeFile(dataFile(), {0x00, 0x64, 0x13, 0x88});
        const ChildRun played = run([] {
            loadBestResults();
            saveBestResults(13, 900);
        });
        SKIP_IF_NOT_ISOLATED();
        EXPECT_EQ(played.out, dataDirMessage("Loading highscores from file") +
                                  dataDirMessage("Saving highscores to file"));
        EXPECT_EQ(played.err, "");
        EXPECT_EQ(played.bestKills, 100);
        EXPECT_EQ(played.bestPoints, 5000);
        EXPECT_EQ(readFile(dataFile()), (Bytes{0x00, 0x64, 0x13, 0x88}));
    }
}

TEST_F(DataDirScoresTest, WithBothPlacesUnusableNothingIsReadOrWritten) {
    std::filesystem::create_directory(localFile);
    ASSERT_EQ(mkfifo(dataFile().c_str(), 0666), 0);
    const ChildRun played = run([] {
        setBest(7, 70);
        loadBestResults();
        saveBestResults(13, 900);
    });
    SKIP_IF_NOT_ISOLATED();
    EXPECT_EQ(played.out, "");
    EXPECT_EQ(played.err, noFileMessage("reading") + noFileMessage("writing"));
    EXPECT_TRUE(std::filesystem::is_directory(localFile));
    EXPECT_TRUE(std::filesystem::is_fifo(dataFile()));
}

TEST_F(ScoresTest, AGameThatIsNotSetgidKeepsItsGroupAndOpensNothing) {
    gid_t before[3], after[3];
    ASSERT_EQ(getresgid(&before[0], &before[1], &before[2]), 0);
    ASSERT_TRUE(openSharedScoreFileAndDropGroup(dataDir + scoreFileName));
    ASSERT_EQ(getresgid(&after[0], &after[1], &after[2]), 0);
    EXPECT_EQ(sharedScoreFile, -1);
    EXPECT_EQ(std::vector<gid_t>(before, before + 3), std::vector<gid_t>(after, after + 3));
}

// A setgid game run by "nobody": the shared file, which only its group may read and write, is
// loaded and saved through the descriptor opened before the group was given up; the group is
// gone for good, so a file of that group in the working directory, the player's choice, is
// neither read nor written.
TEST_F(DataDirScoresTest, ASetgidGameKeepsTheSharedFileAndLosesTheGroupForGood) {
    SKIP_IF_NOT_SUPERUSER();
    const auto groupFile = [](const std::string& name, const Bytes& bytes) {
        writeFile(name, bytes);
        ASSERT_EQ(chown(name.c_str(), 0, scoreGroup), 0);
        ASSERT_EQ(chmod(name.c_str(), 0660), 0);
    };
    groupFile(localFile, {0x00, 0x63, 0x27, 0x0F});
    groupFile(dataFile(), {0x00, 0x0C, 0x04, 0xB0});
    const ChildRun played = run(
        [] {
            if (!openSharedScoreFileAndDropGroup(dataDir + scoreFileName)) {
                return;
            }
            gid_t real = 0, effective = 0, saved = 0;
            getresgid(&real, &effective, &saved);
            std::cout << "groups " << real << " " << effective << " " << saved << std::endl;
            if (setegid(scoreGroup) == 0) {
                std::cout << "the group came back" << std::endl;
            }
            loadBestResults();
            saveBestResults(13, 900);
        },
        Rights::setgidGame);
    SKIP_IF_NOT_ISOLATED();
    EXPECT_EQ(played.out, "groups 65534 65534 65534\n" +
                              dataDirMessage("Loading highscores from file") +
                              dataDirMessage("Saving highscores to file"));
    EXPECT_EQ(played.err, "");
    EXPECT_EQ(readFile(dataFile()), (Bytes{0x00, 0x0D, 0x03, 0x84}));
    EXPECT_EQ(readFile(localFile), (Bytes{0x00, 0x63, 0x27, 0x0F}));
}

// A player's own file that the game may read but not write cannot forge the shared record: the
// save falls through to the shared file and folds this run's game into the record that file
// holds, whatever the player's file claimed.
TEST_F(DataDirScoresTest, APlayersUnwritableFileNeverReachesTheSharedRecord) {
    SKIP_IF_NOT_SUPERUSER();
    struct Case {
        const char* name;
        Bytes own;
    };
    const Case cases[] = {
        {"the largest record", {0xFF, 0xFF, 0xFF, 0xFF}},
        {"a file of five bytes", {0x00, 0x01, 0x02, 0x03, 0x04}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(localFile);
        writeFile(localFile, c.own);
        ASSERT_EQ(chmod(localFile.c_str(), 0444), 0);
        writeFile(dataFile(), {0x00, 0x2A, 0x01, 0xA4}); // 42 kills, 420 points
        ASSERT_EQ(chown(dataFile().c_str(), 0, scoreGroup), 0);
        ASSERT_EQ(chmod(dataFile().c_str(), 0660), 0);
        const ChildRun played = run(
            [] {
                if (!openSharedScoreFileAndDropGroup(dataDir + scoreFileName)) {
                    return;
                }
                loadBestResults();
                saveBestResults(0, 0);
            },
            Rights::setgidGame);
        SKIP_IF_NOT_ISOLATED();
        EXPECT_EQ(played.out, loadingMessage() + dataDirMessage("Saving highscores to file"));
        EXPECT_EQ(played.err, "");
        EXPECT_EQ(readFile(dataFile()), (Bytes{0x00, 0x2A, 0x01, 0xA4}));
        EXPECT_EQ(readFile(localFile), c.own);
    }
}

// The shared file is opened only where the game itself keeps it: with none there, the group is
// still given up and both locations are looked for with the player's rights, as ever.
TEST_F(DataDirScoresTest, ASetgidGameWithoutASharedFileStillLosesTheGroup) {
    SKIP_IF_NOT_SUPERUSER();
    const ChildRun played = run(
        [] {
            if (!openSharedScoreFileAndDropGroup(dataDir + scoreFileName)) {
                return;
            }
            std::cout << "shared " << sharedScoreFile << ", group " << getegid() << std::endl;
            loadBestResults();
        },
        Rights::setgidGame);
    SKIP_IF_NOT_ISOLATED();
    EXPECT_EQ(played.out, "shared -1, group 65534\n");
    EXPECT_EQ(played.err, noFileMessage("reading"));
}

} // namespace
