// Running the programs of a test: the game, the X server and the helper tools, each started
// with exactly the environment, descriptors and user the harness chooses, in a process group
// of its own so that it can be stopped together with everything it started.
#pragma once

#include "deadlines.h"

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <sys/types.h>

namespace e2e {

// How a game process ended, printable in test failures.
struct ExitStatus {
    enum class Kind { Exited, Signalled, StillRunning };
    Kind kind = Kind::StillRunning;
    int value = 0; // the exit code or the signal number

    static ExitStatus exited(int code) { return {Kind::Exited, code}; }
    bool operator==(const ExitStatus& other) const {
        return kind == other.kind && value == other.value;
    }
    bool operator!=(const ExitStatus& other) const { return !(*this == other); }
};
std::ostream& operator<<(std::ostream& out, const ExitStatus& status);

// Fails the test and ends it: the failure is recorded before the exception unwinds the
// harness's objects, so their destructors still keep the evidence.
[[noreturn]] void fail(const std::string& what);

void sleepFor(std::chrono::milliseconds duration);

// The test's own PATH, which its programs get too.
std::string pathVariable();

// The descriptor that ChildSetup::extraFd is passed on as (Xvfb writes the number of its
// display to it).
constexpr int kPassedFd = 3;

// What the child does between fork and exec.
struct ChildSetup {
    std::string cwd;        // empty: stay
    int out = -1, err = -1; // -1: /dev/null, as standard input always is
    int extraFd = -1;       // passed on as descriptor kPassedFd
    bool ownProcessGroup = true;
    bool asNobody = false;
    uid_t nobodyUid = 0;
    gid_t nobodyGid = 0;
};

// Starts argv[0] (a path) with the arguments and exactly the environment given.
pid_t spawn(std::vector<std::string> argv, std::vector<std::string> env, const ChildSetup& setup);

// Waits for the child until `end`; nullopt while it still runs.
std::optional<ExitStatus> reap(pid_t pid, Clock::time_point end);

// Sends the signal to the child's process group and waits for the child; kills the group when
// it has not ended within kStopDeadline.
void stopProcessGroup(pid_t pid, int signal);

// Ends the process group with SIGKILL at once and waits for the child.
ExitStatus killProcessGroup(pid_t pid);

// Runs a helper program to its end, its standard output collected; returns its exit code
// (-1 when it did not end in time or was killed).
int runTool(const std::vector<std::string>& argv, const std::vector<std::string>& env,
            std::string* output = nullptr);

} // namespace e2e
