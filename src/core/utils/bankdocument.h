#pragma once

// Pieces shared by the plain-text and spreadsheet bank readers: both build the full-form JSON
// document of a bank and let JsonBankParser judge it, so every rule and message is the same.

#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <functional>
#include <optional>

namespace orvane::bankdocument {

using Json = nlohmann::ordered_json;

inline std::string utf8(const QString &text)
{
    return text.toStdString();
}

// A metadata key of the text header or the spreadsheet's "#Key" rows (any case), set on the
// document under its JSON name. A duration that is not a whole number is left out, so the
// default applies. False for a key that is not one of them.
inline bool setMetadata(Json &document, const QString &key, const QString &value)
{
    const QString k = key.trimmed().toLower();
    const QString v = value.trimmed();
    if (k == QLatin1String("subject")) {
        document["subject"] = utf8(v);
    } else if (k == QLatin1String("year")) {
        document["year"] = utf8(v);
    } else if (k == QLatin1String("class")) {
        document["classLevel"] = utf8(v);
    } else if (k == QLatin1String("level")) {
        document["examLevel"] = utf8(v);
    } else if (k == QLatin1String("duration")) {
        bool ok = false;
        const qlonglong minutes = v.toLongLong(&ok);
        if (ok) document["durationMinutes"] = minutes;
    } else if (k == QLatin1String("instructions")) {
        document["instructions"] = utf8(v);
    } else {
        return false;
    }
    return true;
}

// Rewrites each "Question #{n} ..." message through rewrite(n, message); others stay.
inline void rewriteQuestionMessages(QStringList &messages, const std::function<QString(int, const QString &)> &rewrite)
{
    const QLatin1String prefix("Question #");
    for (QString &message : messages) {
        if (!message.startsWith(prefix)) continue;
        qsizetype end = prefix.size();
        while (end < message.size() && message[end].isDigit()) ++end;
        bool ok = false;
        const int n = message.mid(prefix.size(), end - prefix.size()).toInt(&ok);
        if (ok) message = rewrite(n, message);
    }
}

// The same message about question position n instead of its own number.
inline QString withNumber(const QString &message, int n)
{
    const qsizetype space = message.indexOf(QLatin1Char(' '), 10); // after "Question #"
    return QStringLiteral("Question #%1").arg(n) + message.mid(space);
}

} // namespace orvane::bankdocument
