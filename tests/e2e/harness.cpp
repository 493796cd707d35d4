#include "harness.h"
#include "x11.h"

#include <SDL_image.h>
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <thread>

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace e2e {

namespace {

constexpr std::chrono::milliseconds kPollInterval{10};
constexpr std::chrono::milliseconds kWindowPollInterval{50};
// Xvfb writes the display number it picked to this descriptor once it accepts clients.
constexpr int kDisplayFd = 3;

const char* const kCaption = "Brakon OS4";
const char* const kShotName = "shot.bmp";
const char* const kShotMessage = "Saving screenshot to shot.bmp";
const std::vector<std::string> kDataFiles = {"background.png",    "bitmaps.png",
                                             "singlegunshot.wav", "bulletricochet.wav",
                                             "explode.wav",       "gasp.wav"};

void sleepFor(std::chrono::milliseconds duration) {
    std::this_thread::sleep_for(duration);
}

// Fails the test and ends it: the failure is recorded before the exception unwinds the
// harness's objects, so their destructors still keep the evidence.
[[noreturn]] void fail(const std::string& what) {
    ADD_FAILURE() << what;
    throw std::runtime_error(what);
}

std::string pathVariable() {
    const char* path = std::getenv("PATH");
    return path != nullptr ? path : "/usr/bin:/bin";
}

// What the child does between fork and exec.
struct ChildSetup {
    std::string cwd;        // empty: stay
    int out = -1, err = -1; // -1: /dev/null, as standard input always is
    int extraFd = -1;       // passed on as descriptor kDisplayFd
    bool ownProcessGroup = true;
    bool asNobody = false;
    uid_t nobodyUid = 0;
    gid_t nobodyGid = 0;
};

std::vector<char*> cStrings(std::vector<std::string>& strings) {
    std::vector<char*> result;
    for (auto& s : strings) {
        result.push_back(s.data());
    }
    result.push_back(nullptr);
    return result;
}

// Only async-signal-safe calls between fork and exec.
[[noreturn]] void becomeChild(const ChildSetup& setup, char* const* argv, char* const* envp) {
    if (setup.ownProcessGroup) {
        setpgid(0, 0);
    }
    const int devNull = open("/dev/null", O_RDWR | O_CLOEXEC);
    dup2(devNull, STDIN_FILENO);
    dup2(setup.out >= 0 ? setup.out : devNull, STDOUT_FILENO);
    dup2(setup.err >= 0 ? setup.err : devNull, STDERR_FILENO);
    if (setup.extraFd == kDisplayFd) {
        fcntl(kDisplayFd, F_SETFD, 0); // dup2 onto itself would keep close-on-exec
    } else if (setup.extraFd >= 0) {
        dup2(setup.extraFd, kDisplayFd);
    }
    if (!setup.cwd.empty() && chdir(setup.cwd.c_str()) != 0) {
        _exit(127);
    }
    if (setup.asNobody && (setgroups(0, nullptr) != 0 || setgid(setup.nobodyGid) != 0 ||
                           setuid(setup.nobodyUid) != 0)) {
        _exit(127);
    }
    execve(argv[0], argv, envp);
    _exit(127);
}

pid_t spawn(std::vector<std::string> argv, std::vector<std::string> env, const ChildSetup& setup) {
    std::vector<char*> cArgv = cStrings(argv);
    std::vector<char*> cEnv = cStrings(env);
    const pid_t pid = fork();
    if (pid < 0) {
        throw std::runtime_error("fork failed: " + std::string(std::strerror(errno)));
    }
    if (pid == 0) {
        becomeChild(setup, cArgv.data(), cEnv.data());
    }
    if (setup.ownProcessGroup) {
        setpgid(pid, pid); // also here, so the group exists before anyone signals it
    }
    return pid;
}

ExitStatus statusFromWait(int waitStatus) {
    if (WIFEXITED(waitStatus)) {
        return ExitStatus::exited(WEXITSTATUS(waitStatus));
    }
    return {ExitStatus::Kind::Signalled, WTERMSIG(waitStatus)};
}

// Waits for the child until `end`; nullopt while it still runs.
std::optional<ExitStatus> reap(pid_t pid, Clock::time_point end) {
    for (;;) {
        int waitStatus = 0;
        const pid_t done = waitpid(pid, &waitStatus, WNOHANG);
        if (done == pid) {
            return statusFromWait(waitStatus);
        }
        if (done < 0 || Clock::now() >= end) {
            return std::nullopt;
        }
        sleepFor(kPollInterval);
    }
}

void stopProcessGroup(pid_t pid, int signal) {
    ::kill(-pid, signal);
    if (!reap(pid, Clock::now() + kStopDeadline)) {
        ::kill(-pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
}

// Runs a helper program to its end, its standard output collected; returns its exit code
// (-1 when it did not end in time or was killed).
int runTool(const std::vector<std::string>& argv, const std::vector<std::string>& env,
            std::string* output = nullptr) {
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0) {
        throw std::runtime_error("pipe failed");
    }
    ChildSetup setup;
    setup.out = pipeFds[1];
    const pid_t pid = spawn(argv, env, setup);
    close(pipeFds[1]);
    std::string collected;
    const auto end = endOfWait(kToolDeadline);
    char buffer[4096];
    for (;;) {
        pollfd readable{pipeFds[0], POLLIN, 0};
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
        if (left <= 0 || poll(&readable, 1, static_cast<int>(left)) <= 0) {
            break;
        }
        const ssize_t got = read(pipeFds[0], buffer, sizeof buffer);
        if (got <= 0) {
            break;
        }
        collected.append(buffer, static_cast<size_t>(got));
    }
    close(pipeFds[0]);
    std::optional<ExitStatus> status = reap(pid, Clock::now() + kStopDeadline);
    if (!status) {
        stopProcessGroup(pid, SIGKILL);
        return -1;
    }
    if (output != nullptr) {
        *output = collected;
    }
    return status->kind == ExitStatus::Kind::Exited ? status->value : -1;
}

int countOccurrences(const std::string& haystack, const std::string& needle) {
    int count = 0;
    for (size_t at = haystack.find(needle); at != std::string::npos;
         at = haystack.find(needle, at + needle.size())) {
        ++count;
    }
    return count;
}

uint32_t littleEndian(const std::string& bytes, size_t offset, size_t size) {
    uint32_t value = 0;
    for (size_t i = size; i-- > 0;) {
        value = value << 8 | static_cast<unsigned char>(bytes[offset + i]);
    }
    return value;
}

// Identity of a file's current content, so a rewrite can be told from the old file.
struct FileSignature {
    bool exists = false;
    ino_t inode = 0;
    off_t size = 0;
    long long mtime = 0;
    bool operator==(const FileSignature& o) const {
        return exists == o.exists && inode == o.inode && size == o.size && mtime == o.mtime;
    }
};

FileSignature signatureOf(const std::string& path) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) {
        return {};
    }
    return {true, info.st_ino, info.st_size,
            static_cast<long long>(info.st_mtim.tv_sec) * 1000000000LL + info.st_mtim.tv_nsec};
}

std::string currentTestName() {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name =
        info != nullptr ? std::string(info->test_suite_name()) + "." + info->name() : "unknown";
    // The same test runs on both SDL builds where there are two, possibly at the same time.
    if (sdl() != defaultSdl()) {
        name = std::string(nameOf(sdl())) + "." + name;
    }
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
bool fastClockAvailable() {
    return fileExists(BRAKON_E2E_LIBFAKETIME);
}
bool everyTestRequired() {
    return BRAKON_E2E_REQUIRED != 0;
}
const std::string& failureDir() {
    static const std::string path = BRAKON_E2E_FAILURE_DIR;
    return path;
}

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
    static const Sdl build =
        std::string(BRAKON_E2E_DEFAULT_SDL) == "sdl12-compat" ? Sdl::Compat : Sdl::Classic;
    return build;
}

const std::string& defaultSdlLibrary() {
    static const std::string path = BRAKON_E2E_DEFAULT_SDL_LIBRARY;
    return path;
}

std::string sdlLibrary(Sdl build) {
    return build == defaultSdl() ? defaultSdlLibrary() : sdl12CompatLibrary();
}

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

// ---- Files ---------------------------------------------------------------------------------

bool fileExists(const std::string& path) {
    std::error_code error;
    return fs::exists(path, error);
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    out.close();
    if (!out) {
        throw std::runtime_error("cannot write " + path);
    }
}

std::vector<std::string> listDirectory(const std::string& path) {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(path, error)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

long long modificationTime(const std::string& path) {
    return signatureOf(path).mtime;
}

// ---- The virtual X server ------------------------------------------------------------------

VirtualDisplay::VirtualDisplay(const std::string& screen) {
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0) {
        throw std::runtime_error("pipe failed");
    }
    ChildSetup setup;
    setup.extraFd = pipeFds[1];
    pid_ = spawn({BRAKON_E2E_XVFB, "-noreset", "-nolisten", "tcp", "-screen", "0", screen,
                  "-displayfd", std::to_string(kDisplayFd)},
                 {"PATH=" + pathVariable()}, setup);
    close(pipeFds[1]);

    std::string number;
    const auto end = endOfWait(kDefaultDeadline);
    char c = 0;
    while (Clock::now() < end) {
        pollfd readable{pipeFds[0], POLLIN, 0};
        if (poll(&readable, 1, static_cast<int>(kPollInterval.count())) <= 0) {
            continue;
        }
        if (read(pipeFds[0], &c, 1) != 1 || c == '\n') {
            break;
        }
        number += c;
    }
    close(pipeFds[0]);
    if (number.empty()) {
        stopProcessGroup(pid_, SIGKILL);
        fail("Xvfb did not report a display number");
    }
    name_ = ":" + number;

    // The number comes once the server listens; make sure it really answers.
    while (Clock::now() < end) {
        if (x11::answers(name_)) {
            return;
        }
        sleepFor(kWindowPollInterval);
    }
    stopProcessGroup(pid_, SIGKILL);
    fail("Xvfb on " + name_ + " does not answer");
}

VirtualDisplay::~VirtualDisplay() {
    if (pid_ > 0) {
        stopProcessGroup(pid_, SIGTERM);
    }
}

bool VirtualDisplay::showsFullScreenWindow(bool expected, Deadline deadline) const {
    const auto end = endOfWait(deadline);
    for (;;) {
        const bool shown = x11::fullScreenWindowShown(name_);
        if (shown == expected || Clock::now() >= end) {
            return shown;
        }
        sleepFor(kWindowPollInterval);
    }
}

Image VirtualDisplay::screenImage() const {
    const x11::ScreenPixels screen = x11::readScreen(name_);
    if (screen.width == 0) {
        return {};
    }
    SDL_Surface* surface = SDL_CreateRGBSurface(SDL_SWSURFACE, screen.width, screen.height, 32,
                                                0xFF0000, 0x00FF00, 0x0000FF, 0);
    if (surface == nullptr) {
        return {};
    }
    SDL_LockSurface(surface);
    for (int y = 0; y < screen.height; ++y) {
        std::memcpy(static_cast<Uint8*>(surface->pixels) + y * surface->pitch,
                    &screen.rgb[static_cast<size_t>(y) * static_cast<size_t>(screen.width)],
                    static_cast<size_t>(screen.width) * sizeof(uint32_t));
    }
    SDL_UnlockSurface(surface);
    return Image(surface);
}

bool VirtualDisplay::capture(const std::string& path) const {
    const Image screen = screenImage();
    return screen.valid() && screen.savePng(path);
}

// ---- Running the game ----------------------------------------------------------------------

std::ostream& operator<<(std::ostream& out, const ExitStatus& status) {
    switch (status.kind) {
    case ExitStatus::Kind::Exited:
        return out << "exit status " << status.value;
    case ExitStatus::Kind::Signalled:
        return out << "killed by signal " << status.value << " (" << strsignal(status.value) << ")";
    case ExitStatus::Kind::StillRunning:
        break;
    }
    return out << "still running";
}

Game::Game(GameOptions options) : options_(std::move(options)) {
    std::string pattern = (fs::temp_directory_path() / "brakon-e2e-XXXXXX").string();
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
    if (options_.scoreFile) {
        writeFile("brakon.scores", *options_.scoreFile);
    }
}

Game::~Game() {
    if (::testing::Test::HasFailure()) {
        keepFailureEvidence();
    }
    kill();
    window_.reset();
    std::error_code error;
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

void Game::copyDataFile(const std::string& name, std::string relative) const {
    if (relative.empty()) {
        relative = "data/" + name;
    }
    const fs::path target = path(relative);
    fs::create_directories(target.parent_path());
    fs::copy_file(buildDataDir() + name, target, fs::copy_options::overwrite_existing);
}

void Game::copyDataFilesExcept(const std::vector<std::string>& missing) const {
    for (const auto& name : kDataFiles) {
        if (std::find(missing.begin(), missing.end(), name) == missing.end()) {
            copyDataFile(name);
        }
    }
}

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
    if (exists("brakon.scores")) {
        chmod(path("brakon.scores").c_str(), 0666);
    }
    chmod(cwd_.c_str(), 0555);
}

void Game::start() {
    if (options_.fastClock && !fastClockAvailable()) {
        fail("fastClock needs libfaketime; check fastClockAvailable()");
    }
    if (!sdlAvailable(options_.sdl)) {
        fail(std::string("the game cannot run on ") +
             (options_.sdl == Sdl::Classic ? "the classic SDL 1.2" : "sdl12-compat") +
             " here: the game loads the other one, and this one is not at hand");
    }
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
    std::vector<std::string> preload;
    if (options_.sdl != defaultSdl()) {
        preload.push_back(sdl12CompatLibrary());
    }
    if (options_.fastClock) {
        preload.push_back(BRAKON_E2E_LIBFAKETIME);
        env.push_back("FAKETIME=+0 x10"); // from now on, ten seconds pass every second
    }
    const std::string preloadPrefix = "LD_PRELOAD=";
    for (const auto& variable : options_.extraEnv) {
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
    return *nobody;
}

std::string Game::makeHome(const std::optional<passwd>& user) const {
    const std::string home = root_ + "/home";
    std::error_code error;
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
    while (out().find("Loading highscores from file") == std::string::npos &&
           err().find("Unable to open highscore file") == std::string::npos) {
        if (Clock::now() >= end || !running()) {
            ADD_FAILURE() << "the game did not finish its start-up; it is " << waitForExit({})
                          << "\nstdout:\n"
                          << out() << "\nstderr:\n"
                          << err();
            return;
        }
        sleepFor(kPollInterval);
    }
}

bool Game::running() {
    if (pid_ <= 0 || status_) {
        return false;
    }
    status_ = reap(pid_, Clock::now());
    return !status_;
}

ExitStatus Game::waitForExit(Deadline deadline) {
    if (pid_ > 0 && !status_) {
        status_ = reap(pid_, endOfWait(deadline));
    }
    return status_ ? *status_ : ExitStatus{};
}

void Game::kill() {
    if (pid_ > 0 && !status_) {
        ::kill(-pid_, SIGKILL);
        int waitStatus = 0;
        waitpid(pid_, &waitStatus, 0);
        status_ = statusFromWait(waitStatus);
    }
}

std::string Game::out() const {
    return e2e::readFile(outPath_);
}
std::string Game::err() const {
    return e2e::readFile(errPath_);
}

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
    while (signatureOf(shot) == before || !readBmpHeader(shot).complete) {
        if (Clock::now() >= end) {
            ADD_FAILURE() << shot << " was not rewritten completely after F10";
            return {};
        }
        sleepFor(kPollInterval);
    }
    return Image::loadBmp(shot);
}

void Game::keepFailureEvidence() {
    std::error_code error;
    fs::create_directories(failureDir(), error);
    const std::string base = failureDir() + "/" + currentTestName();
    fs::copy_file(outPath_, base + ".stdout.txt", fs::copy_options::overwrite_existing, error);
    fs::copy_file(errPath_, base + ".stderr.txt", fs::copy_options::overwrite_existing, error);
    if (options_.display != nullptr && running()) {
        options_.display->capture(base + ".screen.png");
    }
    const std::string shot = path(kShotName);
    if (readBmpHeader(shot).complete) {
        fs::copy_file(shot, base + ".shot.bmp", fs::copy_options::overwrite_existing, error);
        Image::loadBmp(shot).savePng(base + ".shot.png");
    }
    std::cerr << "Evidence of the failure kept as " << base << ".*\n";
}

// ---- The window ----------------------------------------------------------------------------

GameWindow::GameWindow(const VirtualDisplay& display, Deadline deadline) : display_(display) {
    if (!find(deadline)) {
        fail(std::string("no window \"") + kCaption + "\" on " + display_.name());
    }
}

std::optional<unsigned long> GameWindow::lookUp(const VirtualDisplay& display) {
    const std::vector<std::string> env = {"PATH=" + pathVariable(), "DISPLAY=" + display.name()};
    const std::string anchoredCaption = std::string("^") + kCaption + "$";
    // Only a mapped window: SDL names its window before the video mode is set and maps it,
    // and input sent before that is lost.
    std::string ids;
    if (runTool({BRAKON_E2E_XDOTOOL, "search", "--onlyvisible", "--name", anchoredCaption}, env,
                &ids) != 0) {
        return std::nullopt;
    }
    std::istringstream lines(ids);
    unsigned long id = 0;
    if (!(lines >> id)) {
        return std::nullopt;
    }
    return id;
}

bool GameWindow::find(Deadline deadline) {
    const auto end = endOfWait(deadline);
    for (;;) {
        if (const std::optional<unsigned long> id = lookUp(display_)) {
            id_ = *id;
            return true;
        }
        if (Clock::now() >= end) {
            return false;
        }
        sleepFor(kWindowPollInterval);
    }
}

bool GameWindow::xdotool(const std::vector<std::string>& args) {
    const std::vector<std::string> env = {"PATH=" + pathVariable(), "DISPLAY=" + display_.name()};
    for (int attempt = 0; attempt < 2; ++attempt) {
        std::vector<std::string> argv = {BRAKON_E2E_XDOTOOL};
        for (const auto& arg : args) {
            argv.push_back(arg == "%w" ? std::to_string(id_) : arg);
        }
        if (runTool(argv, env) == 0) {
            return true;
        }
        // Either the window was made anew under another id, or it is gone, often because of
        // this very input (Escape ends the game between the key's press and its release).
        if (!find(kLookAgainDeadline)) {
            return false;
        }
    }
    fail("xdotool " + args.front() + " fails on the window of " + display_.name());
}

bool GameWindow::moveMouse(int x, int y) {
    return xdotool({"mousemove", "--window", "%w", std::to_string(x), std::to_string(y)});
}

bool GameWindow::click(int x, int y, int button) {
    return xdotool({"mousemove", "--window", "%w", std::to_string(x), std::to_string(y), "click",
                    std::to_string(button)});
}

bool GameWindow::press(int x, int y, int button) {
    return xdotool({"mousemove", "--window", "%w", std::to_string(x), std::to_string(y),
                    "mousedown", std::to_string(button)});
}

bool GameWindow::release(int x, int y, int button) {
    return xdotool({"mousemove", "--window", "%w", std::to_string(x), std::to_string(y), "mouseup",
                    std::to_string(button)});
}

bool GameWindow::key(const std::string& name) {
    return xdotool({"key", "--window", "%w", name});
}

bool GameWindow::close() {
    return x11::requestClose(display_.name(), id_) ||
           (find(kLookAgainDeadline) && x11::requestClose(display_.name(), id_));
}

// ---- Pictures ------------------------------------------------------------------------------

std::ostream& operator<<(std::ostream& out, const Rgb& colour) {
    return out << "(" << colour.r << ", " << colour.g << ", " << colour.b << ")";
}

bool nearColour(const Rgb& a, const Rgb& b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

Image::Image(SDL_Surface* surface) : surface_(surface, SDL_FreeSurface) {}

Image Image::loadBmp(const std::string& path) {
    SDL_Surface* surface = SDL_LoadBMP(path.c_str());
    if (surface == nullptr) {
        ADD_FAILURE() << "cannot load " << path << ": " << SDL_GetError();
        return {};
    }
    return Image(surface);
}

Image Image::load(const std::string& path) {
    SDL_Surface* surface = IMG_Load(path.c_str());
    if (surface == nullptr) {
        ADD_FAILURE() << "cannot load " << path << ": " << IMG_GetError();
        return {};
    }
    return Image(surface);
}

int Image::width() const {
    return surface_ ? surface_->w : 0;
}
int Image::height() const {
    return surface_ ? surface_->h : 0;
}
int Image::bitsPerPixel() const {
    return surface_ ? surface_->format->BitsPerPixel : 0;
}

Rgb Image::at(int x, int y) const {
    if (!surface_ || x < 0 || y < 0 || x >= surface_->w || y >= surface_->h) {
        ADD_FAILURE() << "pixel (" << x << ", " << y << ") outside the picture";
        return {};
    }
    SDL_Surface* s = surface_.get();
    SDL_LockSurface(s);
    const int bytes = s->format->BytesPerPixel;
    const auto* p = static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * bytes;
    Uint32 pixel = 0;
    switch (bytes) {
    case 1:
        pixel = *p;
        break;
    case 2:
        pixel = *reinterpret_cast<const Uint16*>(p);
        break;
    case 3:
        pixel = SDL_BYTEORDER == SDL_LIL_ENDIAN ? p[0] | p[1] << 8 | p[2] << 16
                                                : p[2] | p[1] << 8 | p[0] << 16;
        break;
    default:
        pixel = *reinterpret_cast<const Uint32*>(p);
        break;
    }
    SDL_UnlockSurface(s);
    Uint8 r = 0, g = 0, b = 0;
    SDL_GetRGB(pixel, s->format, &r, &g, &b);
    return {r, g, b};
}

double Image::shareMatching(const Image& other, int width, int height, int tolerance) const {
    if (width <= 0 || height <= 0 || width > this->width() || height > this->height() ||
        width > other.width() || height > other.height()) {
        ADD_FAILURE() << "cannot compare " << width << "x" << height << " pixels of pictures of "
                      << this->width() << "x" << this->height() << " and " << other.width() << "x"
                      << other.height();
        return 0.0;
    }
    long matching = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            matching += nearColour(at(x, y), other.at(x, y), tolerance) ? 1 : 0;
        }
    }
    return static_cast<double>(matching) / (static_cast<double>(width) * height);
}

bool Image::savePng(const std::string& path) const {
    if (!surface_) {
        return false;
    }
    constexpr int kChannels = 3;
    std::vector<png_byte> rgb;
    rgb.reserve(static_cast<size_t>(width()) * static_cast<size_t>(height()) * kChannels);
    for (int y = 0; y < height(); ++y) {
        for (int x = 0; x < width(); ++x) {
            const Rgb colour = at(x, y);
            rgb.insert(rgb.end(), {static_cast<png_byte>(colour.r), static_cast<png_byte>(colour.g),
                                   static_cast<png_byte>(colour.b)});
        }
    }
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(width());
    png.height = static_cast<png_uint_32>(height());
    png.format = PNG_FORMAT_RGB;
    const bool written =
        png_image_write_to_file(&png, path.c_str(), 0, rgb.data(), 0, nullptr) != 0;
    png_image_free(&png);
    return written;
}

BmpHeader readBmpHeader(const std::string& path) {
    // Offsets in BITMAPFILEHEADER and BITMAPINFOHEADER.
    constexpr size_t kFileSize = 2, kWidth = 18, kHeight = 22, kBitCount = 28, kHeaderEnd = 54;
    const std::string bytes = readFile(path);
    BmpHeader header;
    if (bytes.size() < kHeaderEnd || bytes.compare(0, 2, "BM") != 0) {
        return header;
    }
    header.complete = littleEndian(bytes, kFileSize, 4) == bytes.size();
    header.width = static_cast<int32_t>(littleEndian(bytes, kWidth, 4));
    header.height = std::abs(static_cast<int32_t>(littleEndian(bytes, kHeight, 4)));
    header.bitsPerPixel = static_cast<int>(littleEndian(bytes, kBitCount, 2));
    return header;
}

} // namespace e2e
