// Runs part of a test in a forked copy of the test program, for what would change the test
// program itself for good: ending the process, redirecting its streams, giving up its rights.
#pragma once

#include <functional>

// The exit status of a child that runs `body` and ends with std::exit(body()), so that its exit
// handlers run as they do when the game ends; -1 when it did not exit on its own (a signal).
// Everything buffered is flushed first, so that nothing is written twice.
int exitStatusOfChild(const std::function<int()>& body);
