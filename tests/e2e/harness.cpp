/*
 * Runs the game as a child process in a temporary directory of its own, with its output going to
 * files there, and lets a test drive and observe it. The constructor makes the directory, start()
 * builds the environment and spawns the game, and the destructor kills it and removes the
 * directory. The process is known by pid_ and, once it has been reaped, by status_, which
 * running(), waitForExit() and kill() share. Screenshots join three channels: a key sent to the
 * window, a message on standard output and the picture file. Build-time macros give the paths and
 * the default SDL.
 */
#include "harness.h"

#include "resources/data_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <iterator>
#include <sstream>
#include <stdexcept>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace e2e {

// The messages carry their newlines, so a test can join them and compare the sum with the whole of
// standard output.
const std::string kLoadMessage = "Loading highscores from file 'brakon.scores'\n";
const std::string kSaveMessage = "Saving highscores to file 'brakon.scores'\n";
const std::string kShotMessage = "Saving screenshot to shot.bmp\n";
const std::string kScoresBefore("\x12\x34\x56\x78\x9A", 5);
// The length is given because the text begins with zero bytes: taken as a C string it would end at
// the first one and be empty.
const std::string kScoresSaved("\x00\x00\x00\x00\x9A", 5);

namespace {

const char* const kShotName = "shot.bmp";
const std::vector<std::string> kDataFiles(std::begin(dataFiles::all), std::end(dataFiles::all));

// Counts matches that do not overlap, since the search goes on behind the last match: "aa" is
// found twice in "aaaa". The needle must not be empty, or the search would stay at the same place
// forever.
int countOccurrences(const std::string& haystack, const std::string& needle) {
    int count = 0;
    for (size_t at = haystack.find(needle); at != std::string::npos;
         at = haystack.find(needle, at + needle.size())) {
        ++count;
    }
    return count;
}

std::string currentTestName() {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name =
        info != nullptr ? std::string(info->test_suite_name()) + "." + info->name() : "unknown";
    // The same test runs on both SDL builds where there are two, possibly at the same time.
    if (sdl() != defaultSdl()) {
        name = std::string(nameOf(sdl())) + "." + name;
    }
    // Names of parameterized tests contain slashes, which would be read as directories in a file
    // name: "Places/Suite.Test/Edge" becomes "Places_Suite.Test_Edge".
    std::replace(name.begin(), name.end(), '/', '_');
    return name;
}

} // namespace

// ---- Fixed at build time -------------------------------------------------------------------

const std::string& gameBinary() {
    static const std::string path = BRAKON_E2E_GAME;
    return path;
}
const std::string& localDataGameBinary() {
    static const std::string path = BRAKON_E2E_LOCAL_DATA_GAME;
    return path;
}
const std::string& buildDataDir() {
    static const std::string path = BRAKON_E2E_BUILD_DATA_DIR;
    return path;
}
const std::string& gameDataDir() {
    static const std::string path = BRAKON_E2E_GAME_DATA_DIR;
    return path;
}
bool everyTestRequired() {
    return BRAKON_E2E_REQUIRED != 0;
}
const std::string& failureDir() {
    static const std::string path = BRAKON_E2E_FAILURE_DIR;
    return path;
}

// The choice is made on the first call and kept, so a later change of the variable has no effect.
// Unset and empty both mean the default build. When the choice throws, nothing is kept and the
// next call tries again.
Sdl sdl() {
    static const Sdl chosen = [] {
        const char* value = std::getenv("BRAKON_E2E_SDL");
        const std::string name = value != nullptr ? value : "";
        if (name.empty()) {
            return defaultSdl();
        }
        for (const Sdl build : {Sdl::Classic, Sdl::Compat}) {
            if (name == nameOf(build)) {
                if (!sdlAvailable(build)) {
                    throw std::runtime_error(std::string("BRAKON_E2E_SDL is \"") + name +
                                             "\", but the game cannot be run on it here");
                }
                return build;
            }
        }
        throw std::runtime_error("BRAKON_E2E_SDL is \"" + name +
                                 "\"; it can be \"classic\" or \"compat\"");
    }();
    return chosen;
}

Sdl defaultSdl() {
    // Only the exact text "sdl12-compat" selects Compat; other values count as Classic.
    static const Sdl build =
        std::string(BRAKON_E2E_DEFAULT_SDL) == "sdl12-compat" ? Sdl::Compat : Sdl::Classic;
    return build;
}

const std::string& defaultSdlLibrary() {
    static const std::string path = BRAKON_E2E_DEFAULT_SDL_LIBRARY;
    return path;
}

// Ask only for a build that sdlAvailable() accepts: whatever is not the default gets the path of
// the second library, even when that path is empty.
std::string sdlLibrary(Sdl build) {
    return build == defaultSdl() ? defaultSdlLibrary() : sdl12CompatLibrary();
}

// With Classic as the default, Compat is available if a path for it was configured; with Compat as
// the default, Classic is not available. This looks at the path's text alone, and start() checks
// that the file exists.
bool sdlAvailable(Sdl build) {
    return build == defaultSdl() || (build == Sdl::Compat && !sdl12CompatLibrary().empty());
}

const char* nameOf(Sdl build) {
    return build == Sdl::Compat ? "compat" : "classic";
}

const std::string& sdl12CompatLibrary() {
    static const std::string path = BRAKON_E2E_SECOND_SDL_LIBRARY;
    return path;
}

// ---- Running the game ----------------------------------------------------------------------

Game::Game(GameOptions options) : options_(std::move(options)) {
    std::string pattern = (fs::temp_directory_path() / "brakon-e2e-XXXXXX").string();
    // mkdtemp replaces the X's in place, so the pattern has to be a writable string and afterwards
    // holds the name of the new directory.
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot create a temporary directory");
    }
    root_ = pattern;
    // Open for reading, in case the game runs as another user.
    chmod(root_.c_str(), 0755);
    cwd_ = root_ + "/cwd";
    fs::create_directory(cwd_);
    outPath_ = root_ + "/stdout.txt";
    errPath_ = root_ + "/stderr.txt";
    // A score file set to empty text still creates an empty file, which is a different start for
    // the game than having no file.
    if (options_.scoreFile) {
        writeFile("brakon.scores", *options_.scoreFile);
    }
}

Game::~Game() {
    // The evidence is gathered first: the picture of the screen needs the game still running, and
    // the copies need the directory that is removed below.
    if (::testing::Test::HasFailure()) {
        keepFailureEvidence();
    }
    kill();
    window_.reset();
    std::error_code error;
    // makeWorkingDirectoryReadOnly() may have taken the write permission away, and without it an
    // ordinary user could not delete the entries inside. Errors go into the code because a
    // destructor must not throw.
    fs::permissions(cwd_, fs::perms::owner_all, fs::perm_options::add, error);
    fs::remove_all(root_, error);
}

void Game::writeFile(const std::string& relative, const std::string& bytes) const {
    e2e::writeFile(path(relative), bytes);
}

std::string Game::readFile(const std::string& relative) const {
    return e2e::readFile(path(relative));
}

bool Game::exists(const std::string& relative) const {
    return fileExists(path(relative));
}

// An empty target means the data directory under the same name, so "x.bmp" goes to "data/x.bmp".
void Game::copyDataFile(const std::string& name, std::string relative) const {
    if (relative.empty()) {
        relative = "data/" + name;
    }
    const fs::path target = path(relative);
    fs::create_directories(target.parent_path());
    // The directory and the name are joined without a separator, so buildDataDir() has to end in a
    // slash.
    fs::copy_file(buildDataDir() + name, target, fs::copy_options::overwrite_existing);
}

void Game::copyDataFilesExcept(const std::vector<std::string>& missing) const {
    for (const auto& name : kDataFiles) {
        if (std::find(missing.begin(), missing.end(), name) == missing.end()) {
            copyDataFile(name);
        }
    }
}

// Call this before start(), which reads both unprivileged_ and the binary's path set here. Root is
// not held back by permission bits, so under root the game has to run as "nobody" for the
// read-only directory to mean anything.
void Game::makeWorkingDirectoryReadOnly() {
    unprivileged_ = geteuid() == 0;
    if (unprivileged_) {
        // The build tree may lie where "nobody" cannot go (a checkout in root's home): the game
        // runs from a copy in the temporary directory, and the build tree's game finds copies
        // of its data files in the working directory, where it looks after its data directory.
        const std::string copy = root_ + "/" + fs::path(options_.binary).filename().string();
        fs::copy_file(options_.binary, copy, fs::copy_options::overwrite_existing);
        chmod(copy.c_str(), 0755);
        if (options_.binary == gameBinary()) {
            for (const auto& name : kDataFiles) {
                copyDataFile(name, name);
            }
        }
        options_.binary = copy;
    }
    // An existing score file stays writable for everyone: the game can rewrite it in place, though
    // it cannot create, rename or delete entries in the directory. This also has to work when the
    // file belongs to root and the game runs as "nobody".
    if (exists("brakon.scores")) {
        chmod(path("brakon.scores").c_str(), 0666);
    }
    chmod(cwd_.c_str(), 0555);
}

void Game::start() {
    // The dynamic loader only warns about a library it cannot preload and carries on. Without this
    // check the game would run at normal speed and the long waits would time out with no clear
    // cause.
    if (options_.fastClock && !fileExists(BRAKON_E2E_FAST_CLOCK)) {
        fail(std::string("the fast clock's library is not built (\"") + BRAKON_E2E_FAST_CLOCK +
             "\")");
    }
    if (!sdlAvailable(options_.sdl)) {
        fail(std::string("the game cannot run on ") +
             (options_.sdl == Sdl::Classic ? "the classic SDL 1.2" : "sdl12-compat") +
             " here: the game loads the other one, and this one is not at hand");
    }
    // The same holds for the second SDL: were its file missing, the game would quietly load the
    // default one and the test would pass or fail on the wrong build.
    if (options_.sdl != defaultSdl() && !fileExists(sdl12CompatLibrary())) {
        fail("sdl12-compat's libSDL-1.2.so.0 is not there (\"" + sdl12CompatLibrary() + "\")");
    }
    const std::optional<passwd> nobody = unprivileged_ ? nobodyUser() : std::nullopt;
    std::vector<std::string> env = {"PATH=" + pathVariable()};
    // A player has a home, and libraries under SDL (Mesa's shader cache under SDL2, say) look
    // for one and complain on standard error where it is missing, as "nobody"'s is. The game
    // gets one of its own, owned by the user it runs as, beside its working directory.
    const std::string home = makeHome(nobody);
    env.push_back("HOME=" + home);
    env.push_back("XDG_CACHE_HOME=" + home + "/.cache");
    // A build with sanitizers reports by these rules in the game too.
    for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"}) {
        if (const char* value = std::getenv(name)) {
            env.push_back(std::string(name) + "=" + value);
        }
    }
    if (options_.display != nullptr) {
        env.push_back("DISPLAY=" + options_.display->name());
    }
    if (!options_.videoDriver.empty()) {
        env.push_back("SDL_VIDEODRIVER=" + options_.videoDriver);
    }
    if (!options_.audioDriver.empty()) {
        env.push_back("SDL_AUDIODRIVER=" + options_.audioDriver);
    }
    // The libraries to preload, in one variable: the dynamic loader reads only the first
    // LD_PRELOAD of the environment. sdl12-compat's library carries the name the game asks
    // for, libSDL-1.2.so.0, so the game, SDL_image and SDL_mixer all get it instead of the
    // classic one.
    // The fast clock comes first, so that its SDL functions stand in front of either SDL's.
    std::vector<std::string> preload;
    if (options_.fastClock) {
        preload.push_back(BRAKON_E2E_FAST_CLOCK);
    }
    if (options_.sdl != defaultSdl()) {
        preload.push_back(sdl12CompatLibrary());
    }
    const std::string preloadPrefix = "LD_PRELOAD=";
    for (const auto& variable : options_.extraEnv) {
        // An LD_PRELOAD from the test joins the list instead of becoming a second variable. With
        // the fast clock, the second SDL and "LD_PRELOAD=x.so", the result is the clock, the SDL
        // and x.so, in that order, separated by colons.
        if (variable.rfind(preloadPrefix, 0) == 0) {
            preload.push_back(variable.substr(preloadPrefix.size()));
        } else {
            env.push_back(variable);
        }
    }
    if (!preload.empty()) {
        std::string joined;
        for (const auto& library : preload) {
            joined += (joined.empty() ? "" : ":") + library;
        }
        env.push_back(preloadPrefix + joined);
    }

    std::vector<std::string> argv = {options_.binary};
    argv.insert(argv.end(), options_.args.begin(), options_.args.end());

    ChildSetup setup;
    setup.cwd = cwd_;
    // The harness opens the files itself, with its own rights, so capturing works even when the
    // game runs as "nobody". Truncating them means that another start() begins with empty output.
    setup.out = open(outPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    setup.err = open(errPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (nobody) {
        setup.asNobody = true;
        setup.nobodyUid = nobody->pw_uid;
        setup.nobodyGid = nobody->pw_gid;
    }
    pid_ = spawn(argv, env, setup);
    close(setup.out);
    close(setup.err);
}

std::optional<passwd> Game::nobodyUser() {
    const passwd* nobody = getpwnam("nobody");
    if (nobody == nullptr) {
        fail("there is no user \"nobody\" to run the game as");
    }
    // The copy is shallow: its strings still point into storage that a later getpwnam may
    // overwrite. Use only the numeric ids from it, as start() and makeHome() do.
    return *nobody;
}

std::string Game::makeHome(const std::optional<passwd>& user) const {
    const std::string home = root_ + "/home";
    std::error_code error;
    // The error is not looked at here: a home left by an earlier start() is fine, and if the
    // directory is missing, the chmod below fails and reports it.
    fs::create_directory(home, error);
    if (chmod(home.c_str(), 0700) != 0 ||
        (user && chown(home.c_str(), user->pw_uid, user->pw_gid) != 0)) {
        fail("cannot make the game's home " + home + ": " + std::strerror(errno));
    }
    return home;
}

void Game::startPlaying(Deadline deadline) {
    start();
    window();
    // The score file is read right after the last picture and sound has loaded.
    const auto end = endOfWait(deadline);
    // Either message ends the wait: the first appears on standard output when there is a score
    // file to load, the second on standard error when it cannot be opened.
    while (out().find("Loading highscores from file") == std::string::npos &&
           err().find("Unable to open highscore file") == std::string::npos) {
        if (Clock::now() >= end || !running()) {
            // This records a failure without throwing, so the calling test goes on after
            // startPlaying() returns unless it checks for failures itself.
            ADD_FAILURE() << "the game did not finish its start-up; it is " << waitForExit({})
                          << "\nstdout:\n"
                          << out() << "\nstderr:\n"
                          << err();
            return;
        }
        sleepFor(kPollInterval);
    }
}

// Asking has a side effect: a child that has ended is reaped here. The system hands out an exit
// status only once, so it is stored in status_ for waitForExit() and kill(). Before start() the
// answer is false.
bool Game::running() {
    if (pid_ <= 0 || status_) {
        return false;
    }
    // The limit is the present moment, so this looks once rather than waiting for the game to end.
    status_ = reap(pid_, Clock::now());
    return !status_;
}

ExitStatus Game::waitForExit(Deadline deadline) {
    if (pid_ > 0 && !status_) {
        status_ = reap(pid_, endOfWait(deadline));
    }
    // A game that was not started, or is still running at the deadline, gives a default
    // ExitStatus; a later call can still pick up the real one.
    return status_ ? *status_ : ExitStatus{};
}

void Game::kill() {
    // Once the game has been reaped, its process id may be given to another process, so no signal
    // is sent after that. This also makes a second call, such as the destructor's, do nothing.
    if (pid_ > 0 && !status_) {
        status_ = killProcessGroup(pid_);
    }
}

std::string Game::out() const {
    return e2e::readFile(outPath_);
}
std::string Game::err() const {
    return e2e::readFile(errPath_);
}

// The count covers the stream from its beginning, not from this call. To wait for one more
// message, count those already there and ask for one above that, as screenshot() does.
bool Game::waitForOutput(Stream stream, const std::string& text, int times, Deadline deadline) {
    const auto end = endOfWait(deadline);
    for (;;) {
        // Read before asking whether it still runs: output written just before the exit counts.
        const bool alive = running();
        const std::string captured = stream == Stream::Out ? out() : err();
        if (countOccurrences(captured, text) >= times) {
            return true;
        }
        if (!alive || Clock::now() >= end) {
            return false;
        }
        sleepFor(kPollInterval);
    }
}

// The window is looked up on the first call and then kept; GameWindow renews a stale id by itself.
// It holds a reference to the display, so the display has to outlive the game object.
GameWindow& Game::window() {
    if (!window_) {
        if (options_.display == nullptr) {
            fail("a game without a display has no window");
        }
        // A game that fails to start ends at once; say so instead of waiting for nothing.
        const auto end = endOfWait(kDefaultDeadline);
        while (!GameWindow::lookUp(*options_.display)) {
            if (!running()) {
                std::ostringstream what;
                what << "the game ended (" << waitForExit({}) << ") before its window appeared"
                     << "\nstdout:\n"
                     << out() << "\nstderr:\n"
                     << err();
                fail(what.str());
            }
            if (Clock::now() >= end) {
                fail(std::string("no window \"") + kCaption + "\" on " + options_.display->name());
            }
            sleepFor(kWindowPollInterval);
        }
        window_ = std::make_unique<GameWindow>(*options_.display);
    }
    return *window_;
}

Image Game::screenshot(Deadline deadline) {
    const std::string shot = path(kShotName);
    // The signature and the count must be taken before the key is sent, or a quick game could
    // finish the new picture first and the wait would look for yet another. With two messages
    // already printed, the third is awaited.
    const FileSignature before = signatureOf(shot);
    const int announced = countOccurrences(out(), kShotMessage);
    window().key("F10");
    if (!waitForOutput(Stream::Out, kShotMessage, announced + 1, deadline)) {
        ADD_FAILURE() << "no \"" << kShotMessage << "\" after F10; stdout:\n" << out();
        return {};
    }
    // The message comes first, then SDL writes the file and at last fixes the size in its
    // header: a file whose header matches its length is complete.
    const auto end = endOfWait(deadline);
    // Both tests are needed: an earlier screenshot is complete too, so a good header alone could
    // belong to the old file, while a changed signature alone could belong to a file half written.
    // For a first screenshot, the signature changes as soon as the file exists.
    while (signatureOf(shot) == before || !readBmpHeader(shot).complete) {
        if (Clock::now() >= end) {
            ADD_FAILURE() << shot << " was not rewritten completely after F10";
            return {};
        }
        sleepFor(kPollInterval);
    }
    return Image::loadBmp(shot);
}

// Saves what it can: errors go into a code that is not looked at, so one missing file does not
// prevent the rest from being kept or hide the test's own failure.
void Game::keepFailureEvidence() {
    std::error_code error;
    fs::create_directories(failureDir(), error);
    const std::string base = failureDir() + "/" + currentTestName();
    fs::copy_file(outPath_, base + ".stdout.txt", fs::copy_options::overwrite_existing, error);
    fs::copy_file(errPath_, base + ".stderr.txt", fs::copy_options::overwrite_existing, error);
    // After the game has ended, the screen no longer shows its window, so a picture would tell
    // nothing.
    if (options_.display != nullptr && running()) {
        options_.display->capture(base + ".screen.png");
    }
    const std::string shot = path(kShotName);
    // A missing or half-written screenshot is left out, since it could not be loaded for the
    // conversion to PNG.
    if (readBmpHeader(shot).complete) {
        fs::copy_file(shot, base + ".shot.bmp", fs::copy_options::overwrite_existing, error);
        Image::loadBmp(shot).savePng(base + ".shot.png");
    }
    std::cerr << "Evidence of the failure kept as " << base << ".*\n";
}

} // namespace e2e
