// End-to-end harness: runs the real game binary on a private virtual X server and plays it the
// way a player would, with the mouse, the keyboard and the window's close button, then looks at
// what the game left behind (exit status, messages, score file, screenshots).
//
// A typical test:
//
//     e2e::VirtualDisplay display;            // a fresh Xvfb, gone at the end of the test
//     e2e::GameOptions options;
//     options.display = &display;
//     e2e::Game game(options);                // a fresh working directory, nothing started yet
//     game.writeFile("brakon.scores", ...);   // prepare the working directory
//     game.startPlaying();                    // start, wait for the window and the score load
//     game.window().click(320, 400);          // window coordinates, left button
//     e2e::Image shot = game.screenshot();    // F10, then the finished shot.bmp
//     game.window().key("Escape");
//     EXPECT_EQ(game.waitForExit(), e2e::ExitStatus::exited(0));
//
// Everything the harness starts is stopped by the destructors, also when an assertion fails
// half-way. When a test has failed, the game's output, the last shot.bmp and a capture of the
// whole virtual screen are kept in the failure directory (see failureDir()) for a look.
//
// This header is the one a test includes. It brings the harness's parts, each a unit of its own:
// deadlines.h (every deadline and each test's budget), process.h (starting, waiting for and
// stopping programs), files.h, picture.h (decoding pictures, comparing colours, writing PNG
// files), display.h (the Xvfb) and game_window.h (the window and input, through xdotool); here
// is the game's run that brings them together.
#pragma once

// The parts of the harness, for the tests to use directly too.
#include "deadlines.h"
#include "display.h"
#include "files.h"
#include "game_window.h"
#include "picture.h"
#include "process.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <pwd.h>
#include <sys/types.h>

namespace e2e {

// ---- Fixed at build time -------------------------------------------------------------------

// The build tree's game, which reads its data from the build tree whatever its working directory.
const std::string& gameBinary();
// The same game built to look for its data in "data/" below its working directory, so that a
// test decides which data files exist (Game::copyDataFile).
const std::string& localDataGameBinary();
// The data directory of the build tree, ending with '/'.
const std::string& buildDataDir();
// The data directory compiled into gameBinary(), as its help text shows it.
const std::string& gameDataDir();
// Whether every test must run: so the build says when it requires the end-to-end tests. A
// test that this machine cannot run (see E2E_NEEDS) then fails instead of being skipped.
bool everyTestRequired();
// Where the evidence of failed tests is kept.
const std::string& failureDir();

// A test that needs something this machine may lack (`available`, described by `what`) is
// skipped without it, or fails when every test is required.
#define E2E_NEEDS(available, what)                                                                 \
    do {                                                                                           \
        if (!(available)) {                                                                        \
            if (::e2e::everyTestRequired()) {                                                      \
                FAIL() << "every test must run here, but " << (what);                              \
            }                                                                                      \
            GTEST_SKIP() << (what);                                                                \
        }                                                                                          \
    } while (false)

// How many times as fast the fast clock (GameOptions::fastClock) runs: ten, or two under an
// emulator (tests/e2e/CMakeLists.txt).
constexpr int kFastClockSpeed = BRAKON_E2E_FAST_CLOCK_SPEED;

// ---- What the game says and leaves ---------------------------------------------------------

// The lines the game writes to standard output about the score file in its working directory
// and about a screenshot, each with its newline.
extern const std::string kLoadMessage;
extern const std::string kSaveMessage;
extern const std::string kShotMessage;

// A score file of five bytes loads as no results and is rewritten in place at the exit: the
// first four bytes become zeros, the fifth stays. So the file shows whether the exit saved.
extern const std::string kScoresBefore;
extern const std::string kScoresSaved;

// ---- The SDL build -------------------------------------------------------------------------

// The SDL 1.2 build a program of a test runs on: the classic library, or sdl12-compat (SDL 1.2
// on top of SDL2, what most current distributions ship under the same name, libSDL-1.2.so.0).
// Which one the game loads by default was asked of the loaded library itself when the build was
// configured (sdl_probe.cpp). Where that is the classic library, sdl12-compat's can be put in its
// place by preloading it: the environment variable BRAKON_E2E_SDL=compat asks for that for the
// whole test process, and CTest runs every end-to-end test a second time so, as "compat.<test>".
enum class Sdl { Classic, Compat };
// What the programs of this test process run on.
Sdl sdl();
// What the game loads when nothing is preloaded, and that library's file.
Sdl defaultSdl();
const std::string& defaultSdlLibrary();
// The file of the library a run on `build` maps: the default one, or the one preloaded.
std::string sdlLibrary(Sdl build);
// Whether programs can be run on `build` here.
bool sdlAvailable(Sdl build);
// "classic" or "compat".
const char* nameOf(Sdl build);
// sdl12-compat's libSDL-1.2.so.0 that is preloaded to run on it where the game loads the
// classic library by default; empty where there is none to preload (none was found, or the
// game loads sdl12-compat by itself).
const std::string& sdl12CompatLibrary();

// ---- Running the game ----------------------------------------------------------------------

struct GameOptions {
    std::string binary = gameBinary();
    std::vector<std::string> args;
    // The X server the game opens its window on; without one the game gets no DISPLAY at all.
    const VirtualDisplay* display = nullptr;
    // SDL's drivers. Always name the video driver: without it Debian's SDL falls back to a
    // text-mode driver. An empty value leaves the variable unset.
    std::string videoDriver = "x11";
    std::string audioDriver = "dummy";
    // SDL's clock (SDL_GetTicks, and SDL_Delay's waits) runs kFastClockSpeed times as fast
    // from the game's first reading on, for tests of long timed sequences (fast_clock.cpp,
    // preloaded).
    bool fastClock = false;
    // The SDL build the program runs on; when it is not the one the game loads by default, its
    // library is preloaded into the program, whatever the program is.
    Sdl sdl = e2e::sdl();
    // More environment variables, "NAME=value". The game gets nothing else from the harness's
    // environment but PATH and the sanitizers' options (ASAN_OPTIONS, UBSAN_OPTIONS,
    // LSAN_OPTIONS); it has a home of its own (HOME and XDG_CACHE_HOME), an empty directory
    // beside its working directory that belongs to the user it runs as.
    std::vector<std::string> extraEnv;
    // The bytes of "brakon.scores" put into the working directory before the start: by default
    // a fresh player's file (no kills, no points). With no file in the working directory the
    // game would read and write the build tree's score file, which parallel tests share.
    std::optional<std::string> scoreFile = std::string(4, '\0');
};

// The texts the game writes to its output streams.
enum class Stream { Out, Err };

// One run of the game in a fresh temporary working directory (removed afterwards), with no
// standard input and both output streams captured to files outside that directory.
// The constructor only prepares the directory; start() launches the process.
class Game {
  public:
    explicit Game(GameOptions options = {});
    ~Game();
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    // -- The working directory, before and after the run.
    const std::string& cwd() const { return cwd_; }
    std::string path(const std::string& relative) const { return cwd_ + "/" + relative; }
    void writeFile(const std::string& relative, const std::string& bytes) const;
    std::string readFile(const std::string& relative) const;
    bool exists(const std::string& relative) const;
    // Copies a file of the build tree's data directory to the given place below the working
    // directory, creating the folders on the way; the default is "data/<name>", where
    // localDataGameBinary() looks first.
    void copyDataFile(const std::string& name, std::string relative = {}) const;
    // Copies every data file (pictures and sounds) into "data/" except those named.
    void copyDataFilesExcept(const std::vector<std::string>& missing) const;
    // Takes away the game's right to create or replace files in its working directory. As
    // root no permission bit stops a write, so then the game runs as the user "nobody" (the
    // directory belongs to root and is mode 555); the score file stays writable, so the exit
    // can still save. That user may not reach the build tree, so the game then runs from a
    // copy beside the working directory, and gameBinary() finds copies of the data files in
    // the working directory itself.
    void makeWorkingDirectoryReadOnly();

    // -- The process.
    void start();
    // start(), then waits for the window and for the end of start-up (the score file has been
    // read, so every picture and sound is loaded). Fails the test on timeout.
    void startPlaying(Deadline deadline = kDefaultDeadline);
    bool running();
    // Waits for the process to end; StillRunning when it has not by the deadline.
    ExitStatus waitForExit(Deadline deadline = kDefaultDeadline);
    // Ends the process group with SIGKILL (the destructor does this too).
    void kill();
    // The process id, -1 before start().
    pid_t pid() const { return pid_; }

    // -- Output captured so far.
    std::string out() const;
    std::string err() const;
    // Waits until the stream holds `text` at least `times` times; false on timeout or exit.
    bool waitForOutput(Stream stream, const std::string& text, int times = 1,
                       Deadline deadline = kDefaultDeadline);

    // -- The window, found on the first call (waiting for it up to the default deadline).
    GameWindow& window();
    // Presses F10 and waits until the game has announced and completely rewritten shot.bmp,
    // then loads it. Fails the test (and returns an empty image) on timeout.
    Image screenshot(Deadline deadline = kDefaultDeadline);

  private:
    void keepFailureEvidence();
    static std::optional<passwd> nobodyUser();
    std::string makeHome(const std::optional<passwd>& user) const;

    GameOptions options_;
    std::string root_; // holds cwd_ and the captured streams
    std::string cwd_;
    std::string outPath_;
    std::string errPath_;
    bool unprivileged_ = false;
    pid_t pid_ = -1;
    std::optional<ExitStatus> status_;
    std::unique_ptr<GameWindow> window_;
};

} // namespace e2e
