// The best results in "brakon.scores", end to end: what the HUD shows from the file, what the
// exit writes back, and which of the two places is read and written: the working directory's
// file first, then the one in the data directory.
#include "screen_reading.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
namespace screen = e2e::screen;

// 12 kills and 1200 points, big-endian.
const std::string kStored("\x00\x0C\x04\xB0", 4);
// 5 kills and 50 points, kept in the data directory.
const std::string kStoredInDataDir("\x00\x05\x00\x32", 4);

const char* const kLoadHere = "Loading highscores from file 'brakon.scores'\n";
const char* const kSaveHere = "Saving highscores to file 'brakon.scores'\n";
// The game built for these tests keeps its data in "data/" below its working directory.
const char* const kSaveInDataDir = "Saving highscores to file 'data/brakon.scores'\n";
const char* const kNoFileForReading =
    "Unable to open highscore file 'brakon.scores' or 'data/brakon.scores' for reading.\n";
const char* const kNoFileForWriting =
    "Unable to open highscore file 'brakon.scores' or 'data/brakon.scores' for writing.\n";
const char* const kDataDirScores = "data/brakon.scores";
const char* const kLoadInDataDir = "Loading highscores from file 'data/brakon.scores'\n";
// 100 kills and 5000 points, kept in the data directory.
const std::string kRecordInDataDir("\x00\x64\x13\x88", 4);

constexpr fs::perms kEverybodyReads =
    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
constexpr fs::perms kEverybodyReadsAndWrites =
    kEverybodyReads | fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;

class ScoreFile : public ::testing::Test {
  protected:
    ScoreFile() { options_.display = &display_; }

    // The game that looks for its data, and its second score file, in "data/".
    void useLocalDataDirectory() { options_.binary = e2e::localDataGameBinary(); }

    // The best results the HUD shows.
    static void expectBestShown(e2e::Game& game, int kills, int points) {
        e2e::parkMouse(game);
        const e2e::Pixels shot = e2e::screenshotOfPlay(game);
        ASSERT_TRUE(shot.valid());
        EXPECT_EQ(e2e::readCounter(shot, screen::bestKills), e2e::counterText(kills));
        EXPECT_EQ(e2e::readCounter(shot, screen::bestPoints), e2e::counterText(points));
        EXPECT_EQ(e2e::readCounter(shot, screen::kills), e2e::counterText(0));
        EXPECT_EQ(e2e::readCounter(shot, screen::points), e2e::counterText(0));
    }

    static void quit(e2e::Game& game) {
        game.window().key("Escape");
        EXPECT_EQ(game.waitForExit(), e2e::ExitStatus::exited(0));
    }

    e2e::VirtualDisplay display_;
    e2e::GameOptions options_;
};

// ---- What lies in the two places ------------------------------------------------------

// What a place holds before the game starts: nothing, a file, or something that is no score
// file (a directory, a FIFO, a device that takes no bytes: a link to /dev/full).
enum class Holds { Nothing, File, Directory, Fifo, FullDevice };

struct Place {
    Holds holds = Holds::Nothing;
    std::string bytes;  // of a file, before
    std::string after;  // of a file, after the exit
    bool saved = false; // whether the exit writes the file (else it is never touched)
};

struct PlacesCase {
    const char* name;
    // The game that keeps its data in "data/", so that the data directory's file is the test's
    // own; otherwise the build tree's game, whose data directory holds nothing of the test's.
    bool localData;
    Place here;    // "brakon.scores" in the working directory
    Place dataDir; // "data/brakon.scores"
    int bestKills, bestPoints;
    std::string out; // without the screenshots' lines
    std::string err;
};
void PrintTo(const PlacesCase& c, std::ostream* out) {
    *out << c.name;
}

Place file(const std::string& bytes, bool saved) {
    return {Holds::File, bytes, bytes, saved};
}
Place holding(Holds what) {
    return {what, {}, {}, false};
}

std::vector<PlacesCase> placesCases() {
    const std::string noFile = std::string(kNoFileForReading) + kNoFileForWriting;
    return {
        {"StoredBestResultsShowAndAreWrittenBackUnchanged",
         false,
         file(kStored, true),
         {},
         12,
         1200,
         std::string(kLoadHere) + kSaveHere,
         ""},
        // With a file in both places, the working directory's is read and written and the data
        // directory's is never touched.
        {"TheWorkingDirectorysFileComesFirst", true, file(kStored, true),
         file(kStoredInDataDir, false), 12, 1200, std::string(kLoadHere) + kSaveHere, ""},
        // With no file in either place the game plays with no best results, says so at the start
        // and at the exit, and creates no file.
        {"WithoutAFileNothingIsKeptOrCreated", true, {}, {}, 0, 0, "", noFile},
        // A directory or a FIFO where the working directory's file would be is passed over like
        // a missing file: the game starts at once with the data directory's results and saves
        // them there, unchanged, and leaves the directory or FIFO as it was.
        {"ADirectoryInPlaceOfTheFileIsPassedOver", true, holding(Holds::Directory),
         file(kRecordInDataDir, true), 100, 5000, std::string(kLoadInDataDir) + kSaveInDataDir, ""},
        {"AFifoInPlaceOfTheFileIsPassedOver", true, holding(Holds::Fifo),
         file(kRecordInDataDir, true), 100, 5000, std::string(kLoadInDataDir) + kSaveInDataDir, ""},
        // With unusable things in both places the game says it found no score file, plays, and
        // writes nothing anywhere.
        {"ADirectoryAndAFifoInBothPlacesAreNoScoreFiles", true, holding(Holds::Directory),
         holding(Holds::Fifo), 0, 0, "", noFile},
        // A device that opens but takes no bytes is still a score file that fails to be written,
        // not one that is missing, and the data directory's file is left alone.
        {"AFileThatCannotTakeTheBytesIsAWriteError", true, holding(Holds::FullDevice),
         file(kRecordInDataDir, false), 0, 0, std::string(kLoadHere) + kSaveHere,
         "Error occurred while writing highscores.\n"},
    };
}

void prepare(const e2e::Game& game, const std::string& relative, const Place& place) {
    const std::string path = game.path(relative);
    switch (place.holds) {
    case Holds::Nothing:
        break;
    case Holds::File:
        e2e::writeFile(path, place.bytes);
        break;
    case Holds::Directory:
        fs::create_directory(path);
        break;
    case Holds::Fifo:
        ASSERT_EQ(mkfifo(path.c_str(), 0666), 0);
        break;
    case Holds::FullDevice:
        fs::create_symlink("/dev/full", path);
        break;
    }
}

// The place after the exit: a file with the bytes expected, written by the exit or not touched
// (its modification time from before is `written`); anything else as it was.
void expectAfterwards(const e2e::Game& game, const std::string& relative, const Place& place,
                      long long written) {
    SCOPED_TRACE(relative);
    const std::string path = game.path(relative);
    const fs::file_status status = fs::symlink_status(path);
    switch (place.holds) {
    case Holds::Nothing:
        EXPECT_FALSE(fs::exists(status)) << "the game created it";
        break;
    case Holds::File:
        EXPECT_EQ(game.readFile(relative), place.after);
        if (place.saved) {
            EXPECT_NE(e2e::modificationTime(path), written) << "the exit did not write it";
        } else {
            EXPECT_EQ(e2e::modificationTime(path), written) << "it was written";
        }
        break;
    case Holds::Directory:
        EXPECT_TRUE(fs::is_directory(status));
        EXPECT_TRUE(e2e::listDirectory(path).empty());
        break;
    case Holds::Fifo:
        EXPECT_TRUE(fs::is_fifo(status));
        break;
    case Holds::FullDevice:
        EXPECT_TRUE(fs::is_symlink(status));
        break;
    }
}

class ScoreFilePlaces : public ScoreFile, public ::testing::WithParamInterface<PlacesCase> {};

// What the two places hold decides what the HUD shows, what the game says and where the exit
// saves; nothing else is created or changed in either directory.
TEST_P(ScoreFilePlaces, DecideWhatIsShownAndWhereTheExitSaves) {
    const PlacesCase& c = GetParam();
    if (c.localData) {
        useLocalDataDirectory();
    }
    options_.scoreFile.reset();
    e2e::Game game(options_);
    if (c.localData) {
        game.copyDataFilesExcept({});
        prepare(game, kDataDirScores, c.dataDir);
    }
    prepare(game, "brakon.scores", c.here);
    const long long hereWritten = e2e::modificationTime(game.path("brakon.scores"));
    const long long dataDirWritten = e2e::modificationTime(game.path(kDataDirScores));
    std::vector<std::string> filesAfter = e2e::listDirectory(game.cwd());
    filesAfter.push_back("shot.bmp"); // of the look at the HUD
    std::sort(filesAfter.begin(), filesAfter.end());
    const std::vector<std::string> dataFiles = e2e::listDirectory(game.path("data"));

    game.startPlaying();
    expectBestShown(game, c.bestKills, c.bestPoints);
    quit(game);

    EXPECT_EQ(e2e::withoutScreenshotMessages(game.out()), c.out);
    EXPECT_EQ(game.err(), c.err);
    expectAfterwards(game, "brakon.scores", c.here, hereWritten);
    if (c.localData) {
        expectAfterwards(game, kDataDirScores, c.dataDir, dataDirWritten);
    }
    EXPECT_EQ(e2e::listDirectory(game.cwd()), filesAfter);
    EXPECT_EQ(e2e::listDirectory(game.path("data")), dataFiles);
}

INSTANTIATE_TEST_SUITE_P(Places, ScoreFilePlaces, ::testing::ValuesIn(placesCases()),
                         [](const auto& test) { return std::string(test.param.name); });

// ---- Other ways to the file ---------------------------------------------------------------

// Each operation takes the first file that opens in its own mode: a write-protected file in
// the working directory is read, and the results go to the data directory's file.
TEST_F(ScoreFile, AWriteProtectedFileIsReadAndTheDataDirectorysIsWritten) {
    useLocalDataDirectory();
    options_.scoreFile = kStored;
    e2e::Game game(options_);
    game.copyDataFilesExcept({});
    game.writeFile(kDataDirScores, kStoredInDataDir);
    // As root no permission bit stops a write, so the game runs as "nobody" and needs the
    // data directory's file and a place for screenshots open to everybody.
    game.writeFile("shot.bmp", "");
    fs::permissions(game.path("shot.bmp"), kEverybodyReadsAndWrites);
    fs::permissions(game.path(kDataDirScores), kEverybodyReadsAndWrites);
    game.makeWorkingDirectoryReadOnly();
    fs::permissions(game.path("brakon.scores"), kEverybodyReads);

    game.startPlaying();
    expectBestShown(game, 12, 1200);
    quit(game);

    EXPECT_EQ(e2e::withoutScreenshotMessages(game.out()), std::string(kLoadHere) + kSaveInDataDir);
    EXPECT_EQ(game.err(), "");
    EXPECT_EQ(game.readFile("brakon.scores"), kStored);
    // The data directory's record is the one this run's games are folded into, and no game of
    // this run beat it: the other file's record never replaces it.
    EXPECT_EQ(game.readFile(kDataDirScores), kStoredInDataDir);
}

// The exit opens the file anew: one that was readable at the start but is write-protected by
// the exit cannot be saved to.
TEST_F(ScoreFile, AFileWriteProtectedDuringPlayIsNotSaved) {
    useLocalDataDirectory();
    options_.scoreFile = kStored;
    e2e::Game game(options_);
    game.copyDataFilesExcept({});
    game.makeWorkingDirectoryReadOnly();

    game.startPlaying();
    fs::permissions(game.path("brakon.scores"), kEverybodyReads);
    quit(game);

    EXPECT_EQ(game.out(), kLoadHere);
    EXPECT_EQ(game.err(), kNoFileForWriting);
    EXPECT_EQ(game.readFile("brakon.scores"), kStored);
}

// A start that fails after SDL is up (here a missing sample) never read the best results, so
// it writes nothing over either file.
TEST_F(ScoreFile, AFailedStartLeavesBothFilesAsTheyWere) {
    useLocalDataDirectory();
    options_.scoreFile = kStored;
    e2e::Game game(options_);
    game.copyDataFilesExcept({"gasp.wav"});
    game.writeFile(kDataDirScores, kStoredInDataDir);
    const long long hereWritten = e2e::modificationTime(game.path("brakon.scores"));
    const long long dataDirWritten = e2e::modificationTime(game.path(kDataDirScores));

    game.start();

    EXPECT_EQ(game.waitForExit(), e2e::ExitStatus::exited(1));
    EXPECT_EQ(game.out(), "");
    EXPECT_EQ(game.err(), "Unable to load sound data/gasp.wav or gasp.wav\n"
                          "Exception caught: Unable to load resources\n");
    EXPECT_EQ(game.readFile("brakon.scores"), kStored);
    EXPECT_EQ(e2e::modificationTime(game.path("brakon.scores")), hereWritten);
    EXPECT_EQ(game.readFile(kDataDirScores), kStoredInDataDir);
    EXPECT_EQ(e2e::modificationTime(game.path(kDataDirScores)), dataDirWritten);
}

// A file cut short after the game found it four bytes long (another program rewriting it at
// that moment) is a read error: the game starts from no best results and saves those, instead of
// reading the missing bytes as 0xFF, a record no one could beat.
TEST_F(ScoreFile, AFileCutShortWhileReadingIsAReadError) {
    options_.scoreFile = kStored;
    options_.extraEnv.push_back(std::string("LD_PRELOAD=") + BRAKON_E2E_SHRINKING_SCORES);
    e2e::Game game(options_);

    game.startPlaying();
    // The message comes before the read; a frame on the screen comes after it.
    expectBestShown(game, 0, 0);
    EXPECT_EQ(game.readFile("brakon.scores"), kStored.substr(0, 2));
    quit(game);

    EXPECT_EQ(e2e::withoutScreenshotMessages(game.out()), std::string(kLoadHere) + kSaveHere);
    EXPECT_EQ(game.err(), "Error occurred while reading highscores.\n");
    EXPECT_EQ(game.readFile("brakon.scores"), std::string(4, '\0'));
}

} // namespace
