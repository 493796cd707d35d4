// The best results and the four-byte score file, with real files in a scratch working directory.
#include "support/child_process.h"
#include "support/injected_faults.h"
#include "support/scratch_dir.h"
#include "support/surfaces.h"

#include "host/process.h"
#include "host/score_storage.h"
#include "resources/data_dir.h"
#include "scores/score_file.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <ostream>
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

// A desktop game shows the best it loaded with its own games folded in: a record stored by
// another game meanwhile is folded in at the save, not shown at the next game.
TEST_F(ScoresTest, ANewGameOnTheDesktopKeepsTheBestItShows) {
    writeFile(localFile, {0x00, 0x0C, 0x04, 0xB0});
    setBest(5, 50);
    const Output o = captured(refreshBestResults);
    EXPECT_EQ(bestKills, 5);
    EXPECT_EQ(bestPoints, 50);
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(o.err, "");
    EXPECT_EQ(readFile(localFile), (Bytes{0x00, 0x0C, 0x04, 0xB0}));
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
// This test program is built with "data/" as its data directory, like the installed game's one
// fixed place but below the working directory: each test's scratch directory holds its own. The
// rows that need another user (the superuser writes any file whatever its mode, and only the
// superuser can start a setgid game) run in a child process that takes that user's rights; the
// child's output and best results are read back by the test.

struct ChildRun {
    std::string out, err;
    uint16_t bestKills = 0, bestPoints = 0;
};

// ordinaryUser: the user "nobody". setgidGame: nobody running a game installed setgid to
// scoreGroup, the group that owns the shared score file.
enum class Rights { unchanged, ordinaryUser, setgidGame };

constexpr uid_t nobody = 65534;
constexpr gid_t scoreGroup = 4242;

// The superuser may write to any file whatever its mode, so write protection is tested with the
// rights of an ordinary user.
bool dropRights() {
    return geteuid() != 0 ||
           (setgroups(0, nullptr) == 0 && setgid(nobody) == 0 && setuid(nobody) == 0);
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

constexpr int childWithoutRights = 3;

// Runs `call` in a child with the given rights, in the scratch directory.
template <typename F>
ChildRun runInChild(const std::filesystem::path& scratch, Rights rights, F&& call) {
    const std::string outFile = (scratch / "child.out").string();
    const std::string errFile = (scratch / "child.err").string();
    const std::string bestFile = (scratch / "child.best").string();
    const int status = exitStatusOfChild([&] {
        if (!takeRights(rights)) {
            return childWithoutRights;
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
    EXPECT_NE(status, childWithoutRights) << "the child could not take the rights it needs";
    EXPECT_EQ(status, 0) << "the child did not finish";
    ChildRun run;
    run.out = fileContents(outFile);
    run.err = fileContents(errFile);
    std::ifstream best(bestFile);
    unsigned kills = 0, points = 0;
    best >> kills >> points;
    run.bestKills = static_cast<uint16_t>(kills);
    run.bestPoints = static_cast<uint16_t>(points);
    for (const std::string& file : {outFile, errFile, bestFile}) {
        std::filesystem::remove(file);
    }
    return run;
}

// A scratch directory with a "data" folder of its own, both open to every user.
class DataDirScoresTest : public ScoresTest {
  protected:
    void SetUp() override {
        ScoresTest::SetUp();
        std::filesystem::create_directory(dir / "data");
        // An ordinary user must be able to reach the files in here.
        std::filesystem::permissions(dir, std::filesystem::perms::all);
        std::filesystem::permissions(dir / "data", std::filesystem::perms::all);
    }

    // The score file in the data directory.
    static std::string dataFile() { return dataDir + scoreFileName; }

    template <typename F>
    ChildRun run(F&& call, Rights rights = Rights::unchanged) {
        return runInChild(dir, rights, std::forward<F>(call));
    }
};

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

// ---- Where the score file is looked for ----------------------------------------------------

// What lies where a score file may be: nothing, a file (with its bytes and mode), a directory or
// a FIFO.
struct Spot {
    enum Kind { nothing, file, directory, fifo };
    Kind kind = nothing;
    Bytes bytes;
    mode_t mode = 0644;
};

Spot fileOf(Bytes bytes, mode_t mode = 0644) {
    return {Spot::file, std::move(bytes), mode};
}

const Spot nothingThere{};
const Spot directoryThere{Spot::directory, {}, 0755};
const Spot fifoThere{Spot::fifo, {}, 0666};

// What the game does with the file.
enum class Calls { load, save, loadThenSave };

struct PlaceCase {
    std::string name;
    Spot here, inData; // the working directory's file and the data directory's, before
    Rights rights;
    uint16_t bestKills, bestPoints; // before
    Calls calls;                    // saving folds in a game of 13 kills and 900 points
    std::string out, err;
    bool bestChecked;
    uint16_t bestKillsAfter, bestPointsAfter;
    Spot hereAfter, inDataAfter;
};
void PrintTo(const PlaceCase& c, std::ostream* out) {
    *out << c.name;
}

const Bytes twelveKills{0x00, 0x0C, 0x04, 0xB0};   // 12 kills, 1200 points
const Bytes thirteenKills{0x00, 0x0D, 0x03, 0x84}; // 13 kills, 900 points: the game saved
const Bytes hundredKills{0x00, 0x64, 0x13, 0x88};  // 100 kills, 5000 points
const Bytes otherRecord{0x00, 0x63, 0x27, 0x0F};   // 99 kills, 9999 points

// Made when the tests are listed, once the data directory's name is there.
std::vector<PlaceCase> placeCases() {
    const std::string loadHere = loadingMessage(), saveHere = savingMessage();
    const std::string loadThere = dataDirMessage("Loading highscores from file");
    const std::string saveThere = dataDirMessage("Saving highscores to file");
    return {
        // Without a file neither load nor save creates one.
        {"LoadWithNoFileAnywhere", nothingThere, nothingThere, Rights::unchanged, 7, 70,
         Calls::load, "", noFileMessage("reading"), true, 7, 70, nothingThere, nothingThere},
        {"SaveWithNoFileAnywhere", nothingThere, nothingThere, Rights::unchanged, 0, 0, Calls::save,
         "", noFileMessage("writing"), false, 0, 0, nothingThere, nothingThere},
        // The data directory's file is used when the working directory has none.
        {"LoadFromTheDataDirectory", nothingThere, fileOf(twelveKills), Rights::unchanged, 0, 0,
         Calls::load, loadThere, "", true, 12, 1200, nothingThere, fileOf(twelveKills)},
        {"SaveToTheDataDirectory", nothingThere, fileOf(twelveKills), Rights::unchanged, 0, 0,
         Calls::save, saveThere, "", false, 0, 0, nothingThere, fileOf(thirteenKills)},
        // The working directory's file wins, and the other is never touched.
        {"TheWorkingDirectorysFileWins", fileOf(twelveKills), fileOf(otherRecord),
         Rights::unchanged, 0, 0, Calls::loadThenSave, loadHere + saveHere, "", false, 0, 0,
         fileOf(thirteenKills), fileOf(otherRecord)},
        // A write-protected file is read, and the save goes to the data directory.
        {"WriteProtectedHereIsReadAndTheDataDirectorysWritten", fileOf(twelveKills, 0444),
         fileOf({0, 0, 0, 0}, 0666), Rights::ordinaryUser, 0, 0, Calls::loadThenSave,
         loadHere + saveThere, "", false, 0, 0, fileOf(twelveKills), fileOf(thirteenKills)},
        // A write-protected file alone is read but not written.
        {"WriteProtectedAloneIsReadButNotWritten", fileOf(twelveKills, 0444), nothingThere,
         Rights::ordinaryUser, 0, 0, Calls::loadThenSave, loadHere, noFileMessage("writing"), true,
         13, 900, fileOf(twelveKills), nothingThere},
        // A directory or a FIFO where the working directory's file would be is no score file:
        // both go on to the data directory's file, as for a missing one, and the FIFO never
        // holds the game up.
        {"DirectoryHereIsSkipped", directoryThere, fileOf(hundredKills), Rights::unchanged, 0, 0,
         Calls::loadThenSave, loadThere + saveThere, "", true, 100, 5000, directoryThere,
         fileOf(hundredKills)},
        {"FifoHereIsSkipped", fifoThere, fileOf(hundredKills), Rights::unchanged, 0, 0,
         Calls::loadThenSave, loadThere + saveThere, "", true, 100, 5000, fifoThere,
         fileOf(hundredKills)},
        // With both places unusable nothing is read or written.
        {"BothPlacesUnusable", directoryThere, fifoThere, Rights::unchanged, 7, 70,
         Calls::loadThenSave, "", noFileMessage("reading") + noFileMessage("writing"), false, 0, 0,
         directoryThere, fifoThere},
    };
}

class ScoreFileLocations : public DataDirScoresTest,
                           public ::testing::WithParamInterface<PlaceCase> {
  protected:
    static void put(const std::string& name, const Spot& spot) {
        switch (spot.kind) {
        case Spot::nothing:
            break;
        case Spot::file:
            writeFile(name, spot.bytes);
            ASSERT_EQ(chmod(name.c_str(), spot.mode), 0);
            break;
        case Spot::directory:
            std::filesystem::create_directory(name);
            break;
        case Spot::fifo:
            ASSERT_EQ(mkfifo(name.c_str(), spot.mode), 0);
            break;
        }
    }

    static void expectThere(const std::string& name, const Spot& spot) {
        SCOPED_TRACE(name);
        switch (spot.kind) {
        case Spot::nothing:
            EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(name)));
            break;
        case Spot::file:
            EXPECT_TRUE(std::filesystem::is_regular_file(name));
            EXPECT_EQ(readFile(name), spot.bytes);
            break;
        case Spot::directory:
            EXPECT_TRUE(std::filesystem::is_directory(name));
            break;
        case Spot::fifo:
            EXPECT_TRUE(std::filesystem::is_fifo(name));
            break;
        }
    }
};

TEST_P(ScoreFileLocations, DecideWhatIsReadAndWhereTheSaveGoes) {
    const PlaceCase& c = GetParam();
    put(localFile, c.here);
    put(dataFile(), c.inData);
    const Calls calls = c.calls;
    const auto play = [calls] {
        if (calls != Calls::save) {
            loadBestResults();
        }
        if (calls != Calls::load) {
            saveBestResults(13, 900);
        }
    };
    setBest(c.bestKills, c.bestPoints);
    ChildRun result;
    if (c.rights == Rights::unchanged) {
        const Output o = captured(play);
        result = {o.out, o.err, bestKills, bestPoints};
    } else {
        result = run(play, c.rights);
    }
    EXPECT_EQ(result.out, c.out);
    EXPECT_EQ(result.err, c.err);
    if (c.bestChecked) {
        EXPECT_EQ(result.bestKills, c.bestKillsAfter);
        EXPECT_EQ(result.bestPoints, c.bestPointsAfter);
    }
    expectThere(localFile, c.hereAfter);
    expectThere(dataFile(), c.inDataAfter);
}

INSTANTIATE_TEST_SUITE_P(Locations, ScoreFileLocations, ::testing::ValuesIn(placeCases()),
                         [](const auto& test) { return test.param.name; });

TEST_F(ScoresTest, AWriteThatFailsReportsTheError) {
    // /dev/full opens for update, and every write to it fails once the buffer is flushed.
    std::filesystem::create_symlink("/dev/full", localFile);
    setBest(12, 1200);
    const Output o = captured([] { saveBestResults(0, 0); });
    EXPECT_EQ(o.out, savingMessage());
    EXPECT_EQ(o.err, "Error occurred while writing highscores.\n");
}

TEST_F(ScoresTest, AGameThatIsNotSetgidKeepsItsGroupAndOpensNothing) {
    gid_t before[3], after[3];
    ASSERT_EQ(getresgid(&before[0], &before[1], &before[2]), 0);
    ASSERT_TRUE(findRecordKeeperAndDropGroup());
    ASSERT_EQ(getresgid(&after[0], &after[1], &after[2]), 0);
    EXPECT_FALSE(sharedRecordIsKept());
    EXPECT_EQ(std::vector<gid_t>(before, before + 3), std::vector<gid_t>(after, after + 3));
}

// A setgid game run by "nobody" gives the group up for good before anything else, and keeps no
// record with it: the libraries it loads ran their constructors with the group already, so the
// group's file is no longer the game's to open. Only the keeper that an installed game starts
// through may hold it (src/host/keeper). A file of that group in the working directory, the
// player's choice, is neither read nor written either.
TEST_F(DataDirScoresTest, ASetgidGameLosesTheGroupForGoodAndOpensNothingWithIt) {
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
            if (!findRecordKeeperAndDropGroup()) {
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
    EXPECT_EQ(played.out, "groups 65534 65534 65534\n");
    EXPECT_EQ(played.err, noFileMessage("reading") + noFileMessage("writing"));
    EXPECT_EQ(readFile(dataFile()), (Bytes{0x00, 0x0C, 0x04, 0xB0}));
    EXPECT_EQ(readFile(localFile), (Bytes{0x00, 0x63, 0x27, 0x0F}));
}

// With no shared file either, the group is still given up and both locations are looked for
// with the player's rights, as ever.
TEST_F(DataDirScoresTest, ASetgidGameWithoutASharedFileStillLosesTheGroup) {
    SKIP_IF_NOT_SUPERUSER();
    const ChildRun played = run(
        [] {
            if (!findRecordKeeperAndDropGroup()) {
                return;
            }
            std::cout << "kept " << sharedRecordIsKept() << ", group " << getegid() << std::endl;
            loadBestResults();
        },
        Rights::setgidGame);
    EXPECT_EQ(played.out, "kept 0, group 65534\n");
    EXPECT_EQ(played.err, noFileMessage("reading"));
}

} // namespace
