#include "localtime.h"

#include <limits>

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

int offsetFromUtc(qint64 secsSinceEpoch)
{
    struct Span {
        qint64 from = 1; // first second of the span
        qint64 to = 0;   // first second after it
        int offset = 0;
    };
    thread_local Span span;
    if (secsSinceEpoch >= span.from && secsSinceEpoch < span.to) return span.offset;

    const QDateTime at = QDateTime::fromSecsSinceEpoch(secsSinceEpoch, Qt::UTC);
    const QTimeZone local = zone();
    if (!local.isValid()) return at.toLocalTime().offsetFromUtc();
    // previousTransition answers the last one strictly before its argument.
    const QTimeZone::OffsetData previous = local.previousTransition(at.addSecs(1));
    const QTimeZone::OffsetData next = local.nextTransition(at);
    span.from = previous.atUtc.isValid() ? previous.atUtc.toSecsSinceEpoch() : std::numeric_limits<qint64>::min();
    span.to = next.atUtc.isValid() ? next.atUtc.toSecsSinceEpoch() : std::numeric_limits<qint64>::max();
    span.offset = local.offsetFromUtc(at);
    return span.offset;
}

} // namespace orvane::localtime
