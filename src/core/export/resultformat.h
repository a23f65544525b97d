#pragma once

#include <QDateTime>
#include <QString>

namespace orvane::resultformat {

// The number with that many decimal places, halves rounded away from zero.
[[nodiscard]] QString decimal(double value, int places);
// The local time in an English-month pattern such as "dd MMM yyyy, HH:mm".
[[nodiscard]] QString dateTime(const QDateTime &time, const QString &pattern);

inline const QString junior = QStringLiteral("junior_waec");

} // namespace orvane::resultformat
