#pragma once

#include "core/utils/clock.h"

#include <QDateTime>
#include <QHash>
#include <QString>

#include <chrono>
#include <optional>

namespace orvane {

// Counts failed attempts per key (a student account, the Admin PIN) and, from the fifth
// failure on, locks the key for 30, 60, then 120 seconds. In memory only: a restart clears it.
// Used from the user-interface thread only.
class AuthThrottle {
public:
    static constexpr int failureThreshold = 5;
    static constexpr int baseLockSeconds = 30;
    static constexpr int maxDoublings = 2;

    static inline const QString adminPinKey = QStringLiteral("admin_pin");
    // "student:" and the username as the sign-in form would store it.
    [[nodiscard]] static QString studentKey(const QString &username);

    // Whole seconds of a remaining lock as shown to the user: the fraction dropped, plus one
    // when refusing an attempt so the shown time never reaches zero while the lock holds.
    [[nodiscard]] static qint64 secondsDroppingFraction(std::chrono::milliseconds remaining);
    [[nodiscard]] static qint64 secondsToWait(std::chrono::milliseconds remaining);

    explicit AuthThrottle(const Clock &clock) : m_clock(clock) {}

    void recordFailure(const QString &key);
    void recordSuccess(const QString &key);
    // Time left on the key's lock; nothing when it has no lock or the lock has run out.
    [[nodiscard]] std::optional<std::chrono::milliseconds> remainingLockout(const QString &key) const;

private:
    struct AttemptRecord {
        int failures = 0;
        std::optional<QDateTime> lockedUntil; // kept after it passes, so the count carries on
    };

    const Clock &m_clock;
    QHash<QString, AttemptRecord> m_records;
};

} // namespace orvane
