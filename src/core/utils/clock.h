#pragma once

#include <QDateTime>

namespace orvane {

// The time of day, injected so tests can move it by hand.
class Clock {
public:
    virtual ~Clock() = default;
    [[nodiscard]] virtual QDateTime now() const = 0;
};

class SystemClock final : public Clock {
public:
    [[nodiscard]] QDateTime now() const override { return QDateTime::currentDateTime(); }
};

// One shared instance for code that is not given a clock.
const Clock &systemClock();

} // namespace orvane
