// A session of play from the shell's side: input that ends nothing, screenshots and the
// full-screen switch. (The ways of quitting are in ways_out_test.cpp.)
#include "harness.h"

#include "resources/data_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace {

constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 480;
constexpr int kShotBitsPerPixel = 24;
// The share of a screenshot that must show the playfield picture: the enemies, the HUD and
// the cursor cover the rest.
constexpr double kPlayfieldShare = 0.9;

using e2e::kLoadMessage;
using e2e::kSaveMessage;
using e2e::kShotMessage;

class Session : public ::testing::Test {
  protected:
    Session() { options_.display = &display_; }

    // A screenshot of play: the whole screen, in 24 bits, showing the playfield picture.
    static void expectShowsPlay(const e2e::Image& shot) {
        ASSERT_TRUE(shot.valid());
        EXPECT_EQ(shot.width(), kScreenWidth);
        EXPECT_EQ(shot.height(), kScreenHeight);
        EXPECT_EQ(shot.bitsPerPixel(), kShotBitsPerPixel);
        const e2e::Image playfield =
            e2e::Image::load(e2e::buildDataDir() + dataFiles::playfield.name);
        EXPECT_GE(shot.shareMatching(playfield, kScreenWidth, kScreenHeight), kPlayfieldShare);
    }

    e2e::VirtualDisplay display_;
    e2e::GameOptions options_;
};

// Keys other than Escape, F10 and F11, the middle button and key releases do not end the game.
TEST_F(Session, OtherInputGoesUnanswered) {
    e2e::Game game(options_);

    game.startPlaying();
    for (const char* key : {"a", "space", "Return", "F1", "F12"}) {
        game.window().key(key);
    }
    game.window().click(320, 400, 2);
    // The game draws one frame after another; a screenshot taken after the input proves that
    // the input was drained and nothing ended.
    expectShowsPlay(game.screenshot());
    EXPECT_TRUE(game.running());

    game.window().key("Escape");
    EXPECT_EQ(game.waitForExit(), e2e::ExitStatus::exited(0));
    EXPECT_EQ(game.err(), "");
}

TEST_F(Session, ScreenshotIsRewrittenOnEveryPress) {
    e2e::Game game(options_);

    game.startPlaying();
    expectShowsPlay(game.screenshot());
    // Spoil the first picture: the second press must replace the whole file.
    game.writeFile("shot.bmp", "not a picture");
    expectShowsPlay(game.screenshot());
    game.window().key("Escape");

    EXPECT_EQ(game.waitForExit(), e2e::ExitStatus::exited(0));
    EXPECT_EQ(game.out(), kLoadMessage + kShotMessage + kShotMessage + kSaveMessage);
    EXPECT_EQ(game.err(), "");
}

enum class Unwritable { ReadOnlyDirectory, DirectoryInTheWay };
const char* nameOf(Unwritable way) {
    return way == Unwritable::ReadOnlyDirectory ? "ReadOnlyDirectory" : "DirectoryInTheWay";
}
void PrintTo(Unwritable way, std::ostream* out) {
    *out << nameOf(way);
}

class UnwritableScreenshot : public Session, public ::testing::WithParamInterface<Unwritable> {
  protected:
    // Two ways to make "shot.bmp" impossible to create. The harness runs as root in CI, and
    // root writes into a mode-555 directory regardless; the read-only directory therefore has
    // the game run as "nobody" (see Game::makeWorkingDirectoryReadOnly). A directory of that
    // name cannot be opened as a file by anybody, root included.
    static void makeUnwritable(e2e::Game& game) {
        if (GetParam() == Unwritable::ReadOnlyDirectory) {
            game.makeWorkingDirectoryReadOnly();
        } else {
            std::filesystem::create_directory(game.path("shot.bmp"));
        }
    }
};

TEST_P(UnwritableScreenshot, IsReportedAndPlayGoesOn) {
    e2e::Game game(options_);
    makeUnwritable(game);
    const std::vector<std::string> filesBefore = e2e::listDirectory(game.cwd());

    game.startPlaying();
    game.window().key("F10");
    ASSERT_TRUE(game.waitForOutput(e2e::Stream::Out, kShotMessage));
    ASSERT_TRUE(game.waitForOutput(e2e::Stream::Err, "\n"));
    // Still playing: F10 is answered once more.
    game.window().key("F10");
    EXPECT_TRUE(game.waitForOutput(e2e::Stream::Out, kShotMessage, 2));
    game.window().key("Escape");

    EXPECT_EQ(game.waitForExit(), e2e::ExitStatus::exited(0));
    EXPECT_EQ(game.out(), kLoadMessage + kShotMessage + kShotMessage + kSaveMessage);
    // One line per failed save: the text, then SDL's reason.
    const std::string err = game.err();
    const std::string prefix = "Unable to save screenshot: ";
    ASSERT_EQ(err.rfind(prefix, 0), 0u) << err;
    const std::string firstLine = err.substr(0, err.find('\n') + 1);
    EXPECT_GT(firstLine.size(), prefix.size() + 1) << "no reason given: " << err;
    EXPECT_EQ(err, firstLine + firstLine);
    EXPECT_EQ(e2e::listDirectory(game.cwd()), filesBefore);
}

INSTANTIATE_TEST_SUITE_P(Ways, UnwritableScreenshot,
                         ::testing::Values(Unwritable::ReadOnlyDirectory,
                                           Unwritable::DirectoryInTheWay),
                         [](const auto& test) { return nameOf(test.param); });

// The classic SDL 1.2 switches the X server's screen to the game's mode for full screen.
// sdl12-compat makes full screen a window of the screen's size with the picture scaled up to it;
// with no window manager (as on the test's X server) the scaled picture comes out cropped and the
// mouse coordinates skewed, which says nothing about the game: there this case is not run.
class ClassicSdlSession : public Session {
  protected:
    void SetUp() override {
        ASSERT_EQ(options_.sdl, e2e::Sdl::Classic) << "this case holds on the classic SDL only";
    }
};

// F11 switches to full screen and back; the game goes on answering keys in both.
TEST_F(ClassicSdlSession, FullScreenToggleKeepsPlaying) {
    e2e::Game game(options_);

    game.startPlaying();
    ASSERT_FALSE(display_.showsFullScreenWindow(false));
    game.window().key("F11");
    EXPECT_TRUE(display_.showsFullScreenWindow(true));
    expectShowsPlay(game.screenshot());
    game.window().key("F11");
    EXPECT_FALSE(display_.showsFullScreenWindow(false));
    expectShowsPlay(game.screenshot());
    game.window().key("Escape");

    EXPECT_EQ(game.waitForExit(), e2e::ExitStatus::exited(0));
    EXPECT_EQ(game.err(), "");
}

} // namespace
