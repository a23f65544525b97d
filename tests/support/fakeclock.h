#pragma once

#include "core/utils/clock.h"

#include <atomic>
#include <chrono>

namespace orvane::test {

// A clock that moves only when told; readable from any thread.
class FakeClock final : public Clock {
public:
    explicit FakeClock(const QDateTime &start = QDateTime(QDate(2025, 3, 14), QTime(9, 30)))
        : m_msecs(start.toMSecsSinceEpoch()) {}

    [[nodiscard]] QDateTime now() const override { return QDateTime::fromMSecsSinceEpoch(m_msecs.load()); }
    void advance(std::chrono::milliseconds by) { m_msecs += by.count(); }

private:
    std::atomic<qint64> m_msecs;
};

} // namespace orvane::test
