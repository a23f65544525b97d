/*
 * Keeps a failure count and an optional lock end per key, timed by the clock handed in.
 * recordFailure sets the lock, remainingLockout reads it, and recordSuccess drops count and lock
 * together.
 */
#include "auththrottle.h"

#include <algorithm>

namespace orvane {

QString AuthThrottle::studentKey(const QString &username)
{
    return QStringLiteral("student:") + username.trimmed().toLower();
}

qint64 AuthThrottle::secondsDroppingFraction(std::chrono::milliseconds remaining)
{
    return std::chrono::duration_cast<std::chrono::seconds>(remaining).count();
}

qint64 AuthThrottle::secondsToWait(std::chrono::milliseconds remaining)
{
    // 4,200 ms gives 5, and so does exactly 4,000 ms.
    return secondsDroppingFraction(remaining) + 1;
}

void AuthThrottle::recordFailure(const QString &key)
{
    AttemptRecord &record = m_records[key];
    ++record.failures;
    if (record.failures < failureThreshold) return;
    // Failure 5 locks for 30 << 0 = 30 s, failure 6 for 60 s, failure 7 and later for 120 s.
    const int doublings = std::clamp(record.failures - failureThreshold, 0, maxDoublings);
    record.lockedUntil = m_clock.now().addSecs(qint64(baseLockSeconds) << doublings);
}

void AuthThrottle::recordSuccess(const QString &key)
{
    m_records.remove(key);
}

std::optional<std::chrono::milliseconds> AuthThrottle::remainingLockout(const QString &key) const
{
    const auto record = m_records.constFind(key);
    if (record == m_records.constEnd() || !record->lockedUntil) return std::nullopt;
    const qint64 left = m_clock.now().msecsTo(*record->lockedUntil);
    if (left <= 0) return std::nullopt;
    return std::chrono::milliseconds(left);
}

} // namespace orvane
