// Runs part of a test in a forked copy of the test program, for what would change the test
// program itself for good: ending the process, redirecting its streams, giving up its rights.
#pragma once

#include <sys/types.h>

#include <functional>

// Starts a child that runs `body` and ends with std::exit(body()), so that its exit handlers run
// as they do when the game ends (a body that must not run them ends with _exit itself).
// Everything buffered is flushed first, so that nothing is written twice. -1 when no child could
// be started.
pid_t startChild(const std::function<int()>& body);

// Waits for a child to end and gives its wait status, for WIFEXITED, WTERMSIG and the others;
// -1 when it cannot be waited for.
int waitForChild(pid_t child);

// Runs `body` in a child to its end: its exit status, or -1 when it did not exit on its own (a
// signal ended it).
int exitStatusOfChild(const std::function<int()>& body);
