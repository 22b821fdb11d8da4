/*
 * A false condition is tried under both settings of an environment variable: with it the process
 * dies, without it one line is logged and the code goes on.
 */
#include "base/Invariant.h"

#include "LogCapture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

TEST(InvariantTest, ABrokenOneStopsATestProgramAndIsOnlyLoggedInAPlayersGame)
{
    TD_INVARIANT(2 + 2 == 4);
    // The death happens in a child process, so this test continues.
    EXPECT_DEATH(TD_INVARIANT(2 + 2 == 5), "broken invariant at .*InvariantTest.cpp:[0-9]+: 2 \\+ 2 == 5");
#if !defined(TD_SANITIZED_BUILD)
    // Without the test programs' setting the game logs the line and goes on.
    const std::string setting = std::getenv("TD_STOP_AT_BROKEN_INVARIANTS");
    unsetenv("TD_STOP_AT_BROKEN_INVARIANTS");
    std::vector<std::wstring>& lines = testing_support::LoggedLines();
    lines.clear();
    TD_INVARIANT(2 + 2 == 5);
    // Put back before the checks, so that later tests stop at broken invariants again.
    setenv("TD_STOP_AT_BROKEN_INVARIANTS", setting.c_str(), 1);
    ASSERT_EQ(1u, lines.size());
    EXPECT_NE(std::wstring::npos, lines[0].find(L"Broken invariant at ")) << lines[0];
    EXPECT_NE(std::wstring::npos, lines[0].find(L": 2 + 2 == 5")) << lines[0];
#endif
}

} // namespace
