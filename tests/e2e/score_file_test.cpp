// The best results in "brakon.scores", end to end: what the HUD shows from the file, what the
// exit writes back, and which of the two places is read and written: the working directory's
// file first, then the one in the data directory.
#include "screen_reading.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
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

TEST_F(ScoreFile, StoredBestResultsShowAndAreWrittenBackUnchanged) {
    options_.scoreFile = kStored;
    e2e::Game game(options_);

    game.startPlaying();
    expectBestShown(game, 12, 1200);
    quit(game);

    EXPECT_EQ(e2e::withoutScreenshotMessages(game.out()), std::string(kLoadHere) + kSaveHere);
    EXPECT_EQ(game.err(), "");
    EXPECT_EQ(game.readFile("brakon.scores"), kStored);
}

// With a file in both places, the working directory's is read and written and the data
// directory's is never touched.
TEST_F(ScoreFile, TheWorkingDirectorysFileComesFirst) {
    useLocalDataDirectory();
    options_.scoreFile = kStored;
    e2e::Game game(options_);
    game.copyDataFilesExcept({});
    game.writeFile(kDataDirScores, kStoredInDataDir);
    const long long hereWritten = e2e::modificationTime(game.path("brakon.scores"));
    const long long dataDirWritten = e2e::modificationTime(game.path(kDataDirScores));

    game.startPlaying();
    expectBestShown(game, 12, 1200);
    quit(game);

    EXPECT_EQ(e2e::withoutScreenshotMessages(game.out()), std::string(kLoadHere) + kSaveHere);
    EXPECT_EQ(game.err(), "");
    EXPECT_EQ(game.readFile("brakon.scores"), kStored);
    EXPECT_NE(e2e::modificationTime(game.path("brakon.scores")), hereWritten)
        << "the exit did not write the working directory's file";
    EXPECT_EQ(game.readFile(kDataDirScores), kStoredInDataDir);
    EXPECT_EQ(e2e::modificationTime(game.path(kDataDirScores)), dataDirWritten);
}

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

// With no file in either place the game plays with no best results, says so at the start and
// at the exit, and creates no file.
TEST_F(ScoreFile, WithoutAFileNothingIsKeptOrCreated) {
    useLocalDataDirectory();
    options_.scoreFile.reset();
    e2e::Game game(options_);
    game.copyDataFilesExcept({});
    const std::vector<std::string> dataFiles = e2e::listDirectory(game.path("data"));

    game.startPlaying();
    expectBestShown(game, 0, 0);
    quit(game);

    EXPECT_EQ(e2e::withoutScreenshotMessages(game.out()), "");
    EXPECT_EQ(game.err(), std::string(kNoFileForReading) + kNoFileForWriting);
    EXPECT_EQ(e2e::listDirectory(game.cwd()), (std::vector<std::string>{"data", "shot.bmp"}));
    EXPECT_EQ(e2e::listDirectory(game.path("data")), dataFiles);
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

// A directory or a FIFO where the working directory's score file would be is passed over like a
// missing file: the game starts at once with the data directory's results and saves them there,
// unchanged, and leaves the directory or FIFO as it was.
TEST_F(ScoreFile, ADirectoryOrFifoInPlaceOfTheFileIsPassedOver) {
    useLocalDataDirectory();
    options_.scoreFile.reset();
    for (const bool fifo : {false, true}) {
        SCOPED_TRACE(fifo ? "FIFO" : "directory");
        e2e::Game game(options_);
        game.copyDataFilesExcept({});
        game.writeFile(kDataDirScores, kRecordInDataDir);
        if (fifo) {
            ASSERT_EQ(mkfifo(game.path("brakon.scores").c_str(), 0666), 0);
        } else {
            fs::create_directory(game.path("brakon.scores"));
        }

        game.startPlaying();
        expectBestShown(game, 100, 5000);
        quit(game);

        EXPECT_EQ(e2e::withoutScreenshotMessages(game.out()),
                  std::string(kLoadInDataDir) + kSaveInDataDir);
        EXPECT_EQ(game.err(), "");
        EXPECT_EQ(game.readFile(kDataDirScores), kRecordInDataDir);
        EXPECT_EQ(fs::status(game.path("brakon.scores")).type(),
                  fifo ? fs::file_type::fifo : fs::file_type::directory);
    }
}

// With unusable things in both places the game says it found no score file, plays, and writes
// nothing anywhere.
TEST_F(ScoreFile, ADirectoryAndAFifoInBothPlacesAreNoScoreFiles) {
    useLocalDataDirectory();
    options_.scoreFile.reset();
    e2e::Game game(options_);
    game.copyDataFilesExcept({});
    fs::create_directory(game.path("brakon.scores"));
    ASSERT_EQ(mkfifo(game.path(kDataDirScores).c_str(), 0666), 0);

    game.startPlaying();
    expectBestShown(game, 0, 0);
    quit(game);

    EXPECT_EQ(e2e::withoutScreenshotMessages(game.out()), "");
    EXPECT_EQ(game.err(), std::string(kNoFileForReading) + kNoFileForWriting);
    EXPECT_TRUE(fs::is_directory(game.path("brakon.scores")));
    EXPECT_TRUE(e2e::listDirectory(game.path("brakon.scores")).empty());
    EXPECT_TRUE(fs::is_fifo(game.path(kDataDirScores)));
}

// A device that opens but takes no bytes is still a score file that fails to be written, not one
// that is missing, and the data directory's file is left alone.
TEST_F(ScoreFile, AFileThatCannotTakeTheBytesIsAWriteError) {
    useLocalDataDirectory();
    options_.scoreFile.reset();
    e2e::Game game(options_);
    game.copyDataFilesExcept({});
    game.writeFile(kDataDirScores, kRecordInDataDir);
    const long long dataDirWritten = e2e::modificationTime(game.path(kDataDirScores));
    fs::create_symlink("/dev/full", game.path("brakon.scores"));

    game.startPlaying();
    expectBestShown(game, 0, 0);
    quit(game);

    EXPECT_EQ(e2e::withoutScreenshotMessages(game.out()), std::string(kLoadHere) + kSaveHere);
    EXPECT_EQ(game.err(), "Error occurred while writing highscores.\n");
    EXPECT_EQ(game.readFile(kDataDirScores), kRecordInDataDir);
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
    EXPECT_EQ(game.readFile("brakon.scores"), kStored.substr(0, 2));
    expectBestShown(game, 0, 0);
    quit(game);

    EXPECT_EQ(e2e::withoutScreenshotMessages(game.out()), std::string(kLoadHere) + kSaveHere);
    EXPECT_EQ(game.err(), "Error occurred while reading highscores.\n");
    EXPECT_EQ(game.readFile("brakon.scores"), std::string(4, '\0'));
}

} // namespace
