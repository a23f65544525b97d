#pragma once

#include <QDateTime>
#include <QTimeZone>

namespace orvane::localtime {

// The computer's time zone, looked up once per run. Qt's own local-time conversion re-reads
// the zone file on every call on Linux, which made reading 20,000 result rows slow; a cached
// zone converts with the same offsets and daylight rules.
QTimeZone zone();

// A whole-second time since the epoch as a local date-time.
QDateTime fromSecsSinceEpoch(qint64 secs);

// The same instant in local time.
QDateTime toLocal(const QDateTime &time);

// The local zone's offset from UTC, in seconds, at that instant. Remembers (per thread) the
// span between the zone's transitions around the last answer, so the times of a long list
// cost one zone lookup instead of one each.
int offsetFromUtc(qint64 secsSinceEpoch);

} // namespace orvane::localtime
