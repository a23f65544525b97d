// Failure counts and locks per key, with a clock moved by hand.

#include "core/security/auththrottle.h"

#include "support/fakeclock.h"

#include <gtest/gtest.h>

#include <optional>

using namespace std::chrono_literals;
using orvane::AuthThrottle;
using orvane::test::FakeClock;

namespace {

// One row of the lock table: the clock moves first, then a failure may be recorded, and last the
// remaining lock is compared.
struct Step {
    std::chrono::milliseconds advance; // moved before the failure
    bool fail;                          // record a failure (else only look)
    // Empty means that no lock is running. That is not the same as 0ms, which would compare
    // unequal.
    std::optional<std::chrono::milliseconds> remaining;
};

} // namespace

TEST(AuthThrottle, LocksFromTheFifthFailureAndGrowsTheLock)
{
    FakeClock clock;
    AuthThrottle throttle(clock);
    const QString key = AuthThrottle::studentKey(QStringLiteral("ada"));

    // The rows share one throttle and one clock, so each builds on those before it. The lock from
    // the fifth failure ends at exactly 10 s + 20 s = 30 s, and at that moment the result must
    // already be empty. The row comments number the failures, but a failed check prints the row,
    // so failure 6 is reported as step 8.
    const Step steps[] = {
        {0ms, true, std::nullopt},     // 1
        {0ms, true, std::nullopt},     // 2
        {0ms, true, std::nullopt},     // 3
        {0ms, true, std::nullopt},     // 4: still no lock
        {0ms, true, 30s},              // 5: 30 s from now
        {10s, false, 20s},             // the lock runs down
        {20s, false, std::nullopt},    // and is over; the count is kept
        {5s, true, 60s},               // 6: locked again at once, for 60 s
        {61s, true, 120s},             // 7: 120 s
        {121s, true, 120s},            // 8: stays at 120 s
    };
    int n = 0;
    for (const Step &step : steps) {
        ++n;
        clock.advance(step.advance);
        if (step.fail) throttle.recordFailure(key);
        EXPECT_EQ(throttle.remainingLockout(key), step.remaining) << "step " << n;
    }
}

TEST(AuthThrottle, SuccessForgetsTheKey)
{
    FakeClock clock;
    AuthThrottle throttle(clock);
    const QString key = AuthThrottle::adminPinKey;
    for (int i = 0; i < 5; ++i) throttle.recordFailure(key);
    ASSERT_TRUE(throttle.remainingLockout(key));

    throttle.recordSuccess(key); // also lifts a running lock
    EXPECT_FALSE(throttle.remainingLockout(key));
    // A count kept from before would lock again on the first of these four failures.
    for (int i = 0; i < 4; ++i) throttle.recordFailure(key);
    EXPECT_FALSE(throttle.remainingLockout(key)) << "the count started again at 1";
    throttle.recordFailure(key);
    EXPECT_EQ(throttle.remainingLockout(key), 30s);
}

TEST(AuthThrottle, KeysAreIndependentAndStudentKeysIgnoreCaseAndSpaces)
{
    FakeClock clock;
    AuthThrottle throttle(clock);
    EXPECT_FALSE(throttle.remainingLockout(QStringLiteral("never seen")));

    EXPECT_EQ(AuthThrottle::studentKey(QStringLiteral(" Ada ")), QStringLiteral("student:ada"));
    // Each spelling adds one failure. The 30 s lock below appears only if all five fold to the
    // same key; with one of them under a key of its own the count would stop at four.
    const char *typed[] = {"Ada", "ADA", "ada ", "ada", "  aDa"};
    for (const char *name : typed) throttle.recordFailure(AuthThrottle::studentKey(QLatin1String(name)));

    EXPECT_EQ(throttle.remainingLockout(QStringLiteral("student:ada")), 30s);
    EXPECT_FALSE(throttle.remainingLockout(AuthThrottle::studentKey(QStringLiteral("bola"))));
    EXPECT_FALSE(throttle.remainingLockout(AuthThrottle::adminPinKey));
}

TEST(AuthThrottle, ShownSeconds)
{
    struct Case {
        std::chrono::milliseconds remaining;
        qint64 droppingFraction;
        qint64 toWait;
    };
    // The wait is the whole seconds plus one, not a ceiling: 30000 ms gives 30 + 1 = 31, where
    // rounding up would give 30. With 1 ms left the two results are 0 and 1.
    const Case cases[] = {{30000ms, 30, 31}, {29999ms, 29, 30}, {29200ms, 29, 30}, {1ms, 0, 1}};
    for (const Case &c : cases) {
        EXPECT_EQ(AuthThrottle::secondsDroppingFraction(c.remaining), c.droppingFraction) << c.remaining.count();
        EXPECT_EQ(AuthThrottle::secondsToWait(c.remaining), c.toWait) << c.remaining.count();
    }
}
