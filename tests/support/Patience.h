#pragma once

// Waiting in the tests: on a condition, never against the clock. A machine busy
// with other work, or the sanitized build, may be many times slower than the one
// a test was written on; a wait that fails after a few seconds then fails a test
// that is right. Each wait here ends as soon as its condition holds; a real hang
// is ended by ctest's TIMEOUT (KORVALT_TEST_TIMEOUT, larger for the sanitized
// build) or test-each.sh's limit of the same length; Qt Test's own limit per test
// function (QTEST_FUNCTION_TIMEOUT) is set to that length too.

#include <QTest>

#include <sys/resource.h>

namespace korvalt::test {

// Milliseconds a wait in the event loop allows: more than any outer limit, so
// only that limit ends a hang. Counted in the waits' steps, as QTRY_* counts.
inline constexpr int Patience = 24 * 60 * 60 * 1000;

// A window shown waits until it is exposed, or active, however long that takes:
// Qt's qWaitForWindowExposed and qWaitForWindowActive give up after five seconds.
template <typename Window> [[nodiscard]] bool waitExposed(Window *window)
{
    return QTest::qWaitForWindowExposed(window, Patience);
}
template <typename Window> [[nodiscard]] bool waitActive(Window *window)
{
    return QTest::qWaitForWindowActive(window, Patience);
}

// Ends this process with SIGXCPU once it has used that many seconds of processor
// time: a child process that must not hang is bounded by its own work, which other
// programs busy on the machine don't stretch.
inline bool limitProcessorTime(int seconds)
{
    rlimit limit{};
    limit.rlim_cur = rlim_t(seconds);
    limit.rlim_max = rlim_t(seconds) + 5;
    return setrlimit(RLIMIT_CPU, &limit) == 0;
}

} // namespace korvalt::test

// QTRY_* wait for their condition as long as the test program runs, not Qt's
// default of five seconds. Every test includes this through TestEnv.h.
#undef QTRY_VERIFY
#define QTRY_VERIFY(expr) QTRY_VERIFY_WITH_TIMEOUT(expr, korvalt::test::Patience)
#undef QTRY_VERIFY2
#define QTRY_VERIFY2(expr, messageExpression)                                                                \
    QTRY_VERIFY2_WITH_TIMEOUT(expr, messageExpression, korvalt::test::Patience)
#undef QTRY_COMPARE
#define QTRY_COMPARE(expr, expected) QTRY_COMPARE_WITH_TIMEOUT(expr, expected, korvalt::test::Patience)
#undef QTRY_COMPARE_EQ
#define QTRY_COMPARE_EQ(left, right) QTRY_COMPARE_EQ_WITH_TIMEOUT(left, right, korvalt::test::Patience)
#undef QTRY_COMPARE_NE
#define QTRY_COMPARE_NE(left, right) QTRY_COMPARE_NE_WITH_TIMEOUT(left, right, korvalt::test::Patience)
#undef QTRY_COMPARE_LT
#define QTRY_COMPARE_LT(left, right) QTRY_COMPARE_LT_WITH_TIMEOUT(left, right, korvalt::test::Patience)
#undef QTRY_COMPARE_LE
#define QTRY_COMPARE_LE(left, right) QTRY_COMPARE_LE_WITH_TIMEOUT(left, right, korvalt::test::Patience)
#undef QTRY_COMPARE_GT
#define QTRY_COMPARE_GT(left, right) QTRY_COMPARE_GT_WITH_TIMEOUT(left, right, korvalt::test::Patience)
#undef QTRY_COMPARE_GE
#define QTRY_COMPARE_GE(left, right) QTRY_COMPARE_GE_WITH_TIMEOUT(left, right, korvalt::test::Patience)
