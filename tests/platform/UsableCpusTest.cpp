#include "platform/UsableCpus.h"

#include <gtest/gtest.h>
#include <sched.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

// Runs the test without the variable that stands in for the count, whatever the suite's
// environment holds, and puts it back after.
class UsableCpusTest : public testing::Test {
protected:
    UsableCpusTest() {
        if (const char* old = std::getenv(kName)) m_old = old;
        unsetenv(kName);
        CPU_ZERO(&m_mask);
        sched_getaffinity(0, sizeof m_mask, &m_mask);
    }
    ~UsableCpusTest() override {
        sched_setaffinity(0, sizeof m_mask, &m_mask);
        if (m_old)
            setenv(kName, m_old->c_str(), 1);
        else
            unsetenv(kName);
    }

    static constexpr const char* kName = "PELLUCOR_THREADS";
    cpu_set_t m_mask;
    std::optional<std::string> m_old;
};

TEST_F(UsableCpusTest, CountsTheCpusOfTheAffinityMaskNotOfTheMachine) {
    EXPECT_EQ(UsableCpus(), CPU_COUNT(&m_mask));
    // As `taskset -c N` leaves a process: one CPU of the machine's many.
    int first = 0;
    while (!CPU_ISSET(first, &m_mask)) ++first;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    EXPECT_EQ(UsableCpus(), 1);
}

TEST_F(UsableCpusTest, APositiveCountInTheEnvironmentStandsInForTheMask) {
    struct Case {
        const char* value;
        int expected;  // 0: the mask's count
    } cases[] = {{"15", 15}, {"1", 1}, {"0", 0}, {"-3", 0}, {"8x", 0}, {"", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        setenv(kName, c.value, 1);
        EXPECT_EQ(UsableCpus(), c.expected ? c.expected : CPU_COUNT(&m_mask));
    }
}

}  // namespace
