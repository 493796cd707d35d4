// Start-up: what the game says and leaves behind when the video device, the sound device or a
// data file is missing, and where it finds its data files.
#include "harness.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

namespace {

// Best results 12 kills and 1200 points. A start-up that fails never read them, so it must
// not write its zeros over them.
const std::string kStoredScores("\x00\x0C\x04\xB0", 4);

// Runs the game to its end and checks that it failed with exactly `expectedErr` and left the
// score file as it was.
void expectFailedStart(e2e::Game& game, const std::string& expectedErr) {
    const long long scoresWritten = e2e::modificationTime(game.path("brakon.scores"));
    const std::vector<std::string> filesBefore = e2e::listDirectory(game.cwd());

    game.start();

    EXPECT_EQ(game.waitForExit(), e2e::ExitStatus::exited(1));
    EXPECT_EQ(game.err(), expectedErr);
    EXPECT_EQ(game.out(), "");
    EXPECT_EQ(game.readFile("brakon.scores"), kStoredScores);
    EXPECT_EQ(e2e::modificationTime(game.path("brakon.scores")), scoresWritten);
    EXPECT_EQ(e2e::listDirectory(game.cwd()), filesBefore);
}

// SDL's own words for a failure, which its builds word differently: the classic SDL 1.2 and
// sdl12-compat, whose reasons come from SDL2 underneath.
std::string sdlReason(e2e::Sdl build, const std::string& classic, const std::string& compat) {
    return build == e2e::Sdl::Compat ? compat : classic;
}

TEST(StartupFailure, NoVideoDevice) {
    e2e::GameOptions options;
    options.display = nullptr; // the X11 driver finds no display to talk to
    options.videoDriver = "x11";
    options.scoreFile = kStoredScores;
    e2e::Game game(options);

    expectFailedStart(
        game, "Unable to init SDL: " +
                  sdlReason(options.sdl, "No available video device", "x11 not available") + "\n");
}

TEST(StartupFailure, NoAudioDevice) {
    e2e::VirtualDisplay display;
    e2e::GameOptions options;
    options.display = &display;
    // SDL knows no such driver, so opening the mixer fails after the window is open.
    options.audioDriver = "no-such-audio-driver";
    options.scoreFile = kStoredScores;
    e2e::Game game(options);

    expectFailedStart(game, "Unable to open audio: " +
                                sdlReason(options.sdl, "No available audio device",
                                          "Audio target 'no-such-audio-driver' not available") +
                                "\n");
}

struct MissingFileCase {
    const char* file;
    const char* loaderLine;
};

class MissingDataFile : public ::testing::TestWithParam<MissingFileCase> {};

// The game built with the data directory "data/", which tries "data/<name>", then the bare
// name, with stored best results that a failed start-up must leave alone.
e2e::GameOptions localDataOptions(const e2e::VirtualDisplay& display) {
    e2e::GameOptions options;
    options.binary = e2e::localDataGameBinary();
    options.display = &display;
    options.scoreFile = kStoredScores;
    return options;
}

TEST_P(MissingDataFile, EndsWithTheLoaderLineAndTheException) {
    e2e::VirtualDisplay display;
    e2e::Game game(localDataOptions(display));
    game.copyDataFilesExcept({GetParam().file});

    expectFailedStart(game, std::string(GetParam().loaderLine) +
                                "\nException caught: Unable to load resources\n");
}

INSTANTIATE_TEST_SUITE_P(
    Files, MissingDataFile,
    ::testing::Values(
        // The first resource: nothing loaded before it.
        MissingFileCase{"background.png", "Unable to load image data/background.png or "
                                          "background.png"},
        // An image with a colour key, after the background loaded.
        MissingFileCase{"bitmaps.png", "Unable to load image data/bitmaps.png or bitmaps.png"},
        // The last resource: every other one is loaded and must be released.
        MissingFileCase{"gasp.wav", "Unable to load sound data/gasp.wav or gasp.wav"}),
    [](const auto& test) {
        std::string name = test.param.file;
        return name.substr(0, name.find('.'));
    });

// A data file that is there but that SDL cannot survive reading: a FIFO, which blocks the open
// until a writer comes, and WAV headers on which the classic SDL 1.2 crashes.
enum class Damage { Fifo, NoChannels, NoSampleRate };

struct UnusableFileCase {
    const char* file;
    Damage damage;
    const char* loaderLine;
    const char* name;
};

// The game's own sample with one field of its format chunk set to zero: the channel count (2
// bytes at 10 bytes into the chunk, counting its header) or the samples a second (4 at 12).
std::string wavWithZeroField(std::string wav, std::size_t offsetInChunk, std::size_t size) {
    const std::size_t chunk = wav.find("fmt ");
    if (chunk == std::string::npos || chunk + offsetInChunk + size > wav.size()) {
        ADD_FAILURE() << "no format chunk in the game's sample";
        return wav;
    }
    wav.replace(chunk + offsetInChunk, size, size, '\0');
    return wav;
}

class UnusableDataFile : public ::testing::TestWithParam<UnusableFileCase> {};

TEST_P(UnusableDataFile, EndsWithTheLoaderLineAndTheException) {
    e2e::VirtualDisplay display;
    e2e::Game game(localDataOptions(display));
    const UnusableFileCase& c = GetParam();
    game.copyDataFilesExcept({c.file});
    const std::string path = game.path(std::string("data/") + c.file);
    const std::string sample = e2e::readFile(e2e::buildDataDir() + c.file);
    switch (c.damage) {
    case Damage::Fifo:
        ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
        break;
    case Damage::NoChannels:
        e2e::writeFile(path, wavWithZeroField(sample, 10, 2));
        break;
    case Damage::NoSampleRate:
        e2e::writeFile(path, wavWithZeroField(sample, 12, 4));
        break;
    }

    expectFailedStart(game,
                      std::string(c.loaderLine) + "\nException caught: Unable to load resources\n");
}

INSTANTIATE_TEST_SUITE_P(
    Files, UnusableDataFile,
    ::testing::Values(
        UnusableFileCase{"background.png", Damage::Fifo,
                         "Unable to load image data/background.png or background.png",
                         "FifoBackground"},
        UnusableFileCase{"gasp.wav", Damage::Fifo, "Unable to load sound data/gasp.wav or gasp.wav",
                         "FifoGasp"},
        UnusableFileCase{"gasp.wav", Damage::NoChannels,
                         "Unable to load sound data/gasp.wav or gasp.wav", "GaspWithNoChannels"},
        UnusableFileCase{"gasp.wav", Damage::NoSampleRate,
                         "Unable to load sound data/gasp.wav or gasp.wav", "GaspWithNoSampleRate"}),
    [](const auto& test) { return std::string(test.param.name); });

class BareNameDataFile : public ::testing::TestWithParam<const char*> {};

// A file missing from the data directory but present under its bare name in the working
// directory loads without a word, and the game plays.
TEST_P(BareNameDataFile, LoadsSilently) {
    e2e::VirtualDisplay display;
    e2e::GameOptions options;
    options.binary = e2e::localDataGameBinary();
    options.display = &display;
    e2e::Game game(options);
    game.copyDataFilesExcept({GetParam()});
    game.copyDataFile(GetParam(), GetParam());

    game.startPlaying();
    game.window().key("Escape");

    EXPECT_EQ(game.waitForExit(), e2e::ExitStatus::exited(0));
    EXPECT_EQ(game.err(), "");
}

INSTANTIATE_TEST_SUITE_P(Files, BareNameDataFile,
                         ::testing::Values("background.png", "bitmaps.png", "gasp.wav"),
                         [](const auto& test) {
                             std::string name = test.param;
                             return name.substr(0, name.find('.'));
                         });

// The share of the screenshot that must show the playfield picture: the enemies, the HUD and
// the cursor cover the rest.
constexpr double kPlayfieldShare = 0.9;
constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 480;

// With a background in both places, the one in the data directory is shown. The bare name
// holds another valid picture (the sprite atlas), so taking the wrong one would show.
TEST(DataFileInBothPlaces, IsTakenFromTheDataDirectory) {
    e2e::VirtualDisplay display;
    e2e::GameOptions options;
    options.binary = e2e::localDataGameBinary();
    options.display = &display;
    e2e::Game game(options);
    game.copyDataFilesExcept({});
    game.copyDataFile("bitmaps.png", "background.png");

    game.startPlaying();
    const e2e::Image shot = game.screenshot();
    game.window().key("Escape");

    ASSERT_TRUE(shot.valid());
    const e2e::Image playfield = e2e::Image::load(e2e::buildDataDir() + "background.png");
    EXPECT_GE(shot.shareMatching(playfield, kScreenWidth, kScreenHeight), kPlayfieldShare);
    EXPECT_EQ(game.waitForExit(), e2e::ExitStatus::exited(0));
    EXPECT_EQ(game.err(), "");
}

} // namespace
