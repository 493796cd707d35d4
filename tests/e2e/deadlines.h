// Every deadline of the end-to-end tests, in one place. A deadline is only reached when
// something is wrong: the waits end as soon as what they wait for has come, so the numbers are
// generous for a busy machine and say nothing about the game's speed.
//
// Each test has a budget of its own as well: no wait of a test goes on past kTestDeadline from
// the test's start, however its waits add up, so a test that hangs fails by the harness, which
// keeps its evidence (see Game) and stops what it started within kCleanUpDeadline. CTest's
// TIMEOUT for an end-to-end test is the sum of the two, read from this file by
// tests/e2e/CMakeLists.txt: CTest only ever kills a test that the harness could not end.
#pragma once

#include <chrono>

namespace e2e {

using Deadline = std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;

// Under an emulator (the tests of a cross build, scripts/cross-test.sh) every program of the
// build runs many times slower, so such a build may stretch every deadline by this whole factor
// (BRAKON_E2E_DEADLINE_SCALE in tests/CMakeLists.txt); a native build keeps it at 1.
constexpr int kDeadlineScale = BRAKON_E2E_DEADLINE_SCALE;

// The whole of one test, from its start to its last wait.
constexpr Deadline kTestDeadline{90000 * kDeadlineScale};
// After the budget: the evidence of a failure is kept and every process of the test stopped.
// That takes at most one helper program's end (kStopDeadline, for one cut short at the budget)
// and each X server's and game's end (kStopDeadline each), with time to spare for the pictures.
constexpr Deadline kCleanUpDeadline{30000 * kDeadlineScale};

// One wait for something that comes within moments: a window, a message, a screenshot.
constexpr Deadline kDefaultDeadline{20000 * kDeadlineScale};
// The enemies walking through to the oil works on the fast clock, and the round end after it.
constexpr Deadline kRoundEndDeadline{40000 * kDeadlineScale};
// A helper program (xdotool) doing its one thing.
constexpr Deadline kToolDeadline{10000 * kDeadlineScale};
// A process ending after it was asked to; then it is killed.
constexpr Deadline kStopDeadline{5000 * kDeadlineScale};
// A window that an action could not reach, looked for again before it counts as gone.
constexpr Deadline kLookAgainDeadline{1000 * kDeadlineScale};

// How often a wait looks again: for a process or a file, and for a window or the screen (which
// asks the X server).
constexpr std::chrono::milliseconds kPollInterval{10};
constexpr std::chrono::milliseconds kWindowPollInterval{50};

static_assert(kDefaultDeadline + kRoundEndDeadline <= kTestDeadline,
              "a test must be able to wait for the round end after starting the game");
static_assert(kCleanUpDeadline >= 4 * kStopDeadline,
              "stopping a helper, an X server and up to two games must fit in the clean-up");

// When a wait of `deadline` from now must end: then, or at the end of the running test's
// budget, whichever comes first.
Clock::time_point endOfWait(Deadline deadline);
// Whether the running test has used up its budget.
bool outOfTestTime();

} // namespace e2e
