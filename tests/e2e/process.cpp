/*
 * Starts child processes with chosen descriptors, directory, group and user, and waits for them
 * within deadlines. spawn prepares everything before the fork, and becomeChild applies the
 * ChildSetup and executes the program. The caller then owns the pid and must collect it once,
 * through reap or one of the functions that stop a process group. runTool joins these steps for a
 * tool whose output is wanted.
 */
#include "process.h"

#include "support/emulator.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <thread>

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace e2e {

namespace {

// The pointers lead into the given strings, which must outlive the result and stay unchanged. The
// closing null is what execve takes as the end of the list.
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
    // The copies dup2 makes stay open across exec, while devNull itself closes there.
    dup2(devNull, STDIN_FILENO);
    dup2(setup.out >= 0 ? setup.out : devNull, STDOUT_FILENO);
    dup2(setup.err >= 0 ? setup.err : devNull, STDERR_FILENO);
    if (setup.extraFd == kPassedFd) {
        fcntl(kPassedFd, F_SETFD, 0); // dup2 onto itself would keep close-on-exec
    } else if (setup.extraFd >= 0) {
        dup2(setup.extraFd, kPassedFd);
    }
    if (!setup.cwd.empty() && chdir(setup.cwd.c_str()) != 0) {
        _exit(127);
    }
    // The user changes last: once it is no longer root, the process may not change its groups.
    if (setup.asNobody && (setgroups(0, nullptr) != 0 || setgid(setup.nobodyGid) != 0 ||
                           setuid(setup.nobodyUid) != 0)) {
        _exit(127);
    }
    execve(argv[0], argv, envp);
    // Reached only when execve fails. _exit skips the exit handlers and the stdio buffers
    // inherited from the parent, which would otherwise be written twice.
    _exit(127);
}

ExitStatus statusFromWait(int waitStatus) {
    if (WIFEXITED(waitStatus)) {
        return ExitStatus::exited(WEXITSTATUS(waitStatus));
    }
    return {ExitStatus::Kind::Signalled, WTERMSIG(waitStatus)};
}

} // namespace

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

// Does both, so that the failure stays recorded even if the exception is caught, and the caller
// goes no further.
void fail(const std::string& what) {
    ADD_FAILURE() << what;
    throw std::runtime_error(what);
}

void sleepFor(std::chrono::milliseconds duration) {
    std::this_thread::sleep_for(duration);
}

std::string pathVariable() {
    const char* path = std::getenv("PATH");
    return path != nullptr ? path : "/usr/bin:/bin";
}

pid_t spawn(std::vector<std::string> argv, std::vector<std::string> env, const ChildSetup& setup) {
    // Comes before throughEmulator, so that it sees the program asked for as argv[0].
    env = environmentFor(argv.at(0), std::move(env));
    argv = throughEmulator(std::move(argv));
    // Built before the fork, because allocating memory in the child is not async-signal-safe.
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

// Asks at least once, even when end has already passed. Empty means still running at the deadline,
// or that waitpid failed, as it does for a child already collected.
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

// A negative pid addresses the whole group, so pid must lead one. The group gets kStopDeadline to
// end before SIGKILL, and only the leader is waited for.
void stopProcessGroup(pid_t pid, int signal) {
    ::kill(-pid, signal);
    if (!reap(pid, Clock::now() + kStopDeadline)) {
        ::kill(-pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
}

ExitStatus killProcessGroup(pid_t pid) {
    ::kill(-pid, SIGKILL);
    int waitStatus = 0;
    waitpid(pid, &waitStatus, 0);
    // A leader that had already ended by itself still yields its own exit status here, not signal
    // 9.
    return statusFromWait(waitStatus);
}

int runTool(const std::vector<std::string>& argv, const std::vector<std::string>& env,
            std::string* output) {
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0) {
        throw std::runtime_error("pipe failed");
    }
    ChildSetup setup;
    setup.out = pipeFds[1];
    const pid_t pid = spawn(argv, env, setup);
    // While the parent held this end open, read would never report the end of the output.
    close(pipeFds[1]);
    std::string collected;
    const auto end = endOfWait(kToolDeadline);
    char buffer[4096];
    for (;;) {
        pollfd readable{pipeFds[0], POLLIN, 0};
        // Worked out anew each round, so the deadline covers the whole run and not each wait.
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
    // Closed before the wait: a tool still writing after the deadline gets SIGPIPE instead of
    // blocking on a full pipe.
    close(pipeFds[0]);
    std::optional<ExitStatus> status = reap(pid, Clock::now() + kStopDeadline);
    if (!status) {
        stopProcessGroup(pid, SIGKILL);
        return -1;
    }
    if (output != nullptr) {
        *output = collected;
    }
    // Exit statuses run from 0 to 255, so -1 stands apart for a tool that was killed or had to be
    // stopped.
    return status->kind == ExitStatus::Kind::Exited ? status->value : -1;
}

} // namespace e2e
