#include "deadlines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <iostream>

namespace e2e {

namespace {

// The end of the running test's budget; none outside a test (a benchmark using the harness).
std::atomic<Clock::time_point> testEnd{Clock::time_point::max()};

class TestBudget : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override {
        testEnd = Clock::now() + kTestDeadline;
    }
    void OnTestEnd(const ::testing::TestInfo& test) override {
        if (outOfTestTime()) {
            std::cerr << test.test_suite_name() << "." << test.name() << " ran out of its "
                      << std::chrono::duration_cast<std::chrono::seconds>(kTestDeadline).count()
                      << " s: its last waits were cut short\n";
        }
        testEnd = Clock::time_point::max();
    }
};

// Installed before main runs, so that every test of every executable linked with the harness
// has its budget.
[[maybe_unused]] const bool installed = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new TestBudget);
    return true;
}();

} // namespace

Clock::time_point endOfWait(Deadline deadline) {
    return std::min(Clock::now() + deadline, testEnd.load());
}

bool outOfTestTime() {
    return Clock::now() >= testEnd.load();
}

} // namespace e2e
