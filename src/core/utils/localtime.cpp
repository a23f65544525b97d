#include "localtime.h"

namespace orvane::localtime {

QTimeZone zone()
{
    static const QTimeZone system = QTimeZone::systemTimeZone();
    return system;
}

QDateTime fromSecsSinceEpoch(qint64 secs)
{
    const QTimeZone local = zone();
    // Without zone data Qt can still convert through the C library.
    return local.isValid() ? QDateTime::fromSecsSinceEpoch(secs, local) : QDateTime::fromSecsSinceEpoch(secs);
}

QDateTime toLocal(const QDateTime &time)
{
    const QTimeZone local = zone();
    return local.isValid() ? time.toTimeZone(local) : time.toLocalTime();
}

} // namespace orvane::localtime
