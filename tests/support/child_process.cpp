/*
 * Runs a body in a forked copy and turns its end into a number, with -1 for a failed fork carried
 * through each step.
 */
#include "support/child_process.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

pid_t startChild(const std::function<int()>& body) {
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        std::exit(body());
    }
    return child;
}

int waitForChild(pid_t child) {
    // waitpid takes -1 to mean any child, so a failed fork must stop here.
    if (child < 0) {
        return -1;
    }
    int status = 0;
    pid_t waited = 0;
    do {
        waited = waitpid(child, &status, 0);
    } while (waited < 0 && errno == EINTR);
    return waited == child ? status : -1;
}

int exitStatusOfChild(const std::function<int()>& body) {
    const int status = waitForChild(startChild(body));
    return status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
