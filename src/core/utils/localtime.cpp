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
    if (!local.isValid()) return time.toLocalTime();
    // Times read from the store are already local: converting them again is the costly part.
    if (time.timeSpec() == Qt::TimeZone && time.timeZone() == local) return time;
    return time.toTimeZone(local);
}

} // namespace orvane::localtime
