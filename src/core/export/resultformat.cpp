#include "resultformat.h"

#include "core/utils/localtime.h"

#include <QLocale>

#include <cmath>

namespace orvane::resultformat {

QString decimal(double value, int places)
{
    const double scale = std::pow(10.0, places);
    // The small nudge keeps products such as 12.55 × 10 = 125.4999… on the side they were written.
    const double rounded = std::round(value * scale + (value < 0 ? -1e-9 : 1e-9)) / scale;
    return QString::number(rounded == 0 ? 0.0 : rounded, 'f', places);
}

QString dateTime(const QDateTime &time, const QString &pattern)
{
    static const QLocale english(QLocale::English, QLocale::UnitedStates);
    return english.toString(localtime::toLocal(time), pattern);
}

} // namespace orvane::resultformat
