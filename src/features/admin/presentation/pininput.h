#pragma once

#include "core/security/secretwipe.h"

#include <QString>

namespace orvane {

// What a PIN field keeps of typed or pasted text: ASCII digits only, at most 8.
inline QString pinInput(const QString &typed)
{
    constexpr int maxLength = 8;
    QString digits;
    for (QChar ch : typed) {
        if (digits.size() == maxLength) break;
        if (ch >= QLatin1Char('0') && ch <= QLatin1Char('9')) digits += ch;
    }
    return digits;
}

// Keeps the digits of typed text in field, wiping the text it replaces.
inline void replacePin(QString &field, const QString &typed)
{
    const QString digits = pinInput(typed);
    if (digits == field) return;
    wipe(field);
    field = digits;
}

} // namespace orvane
