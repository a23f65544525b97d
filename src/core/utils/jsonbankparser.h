#pragma once

#include "core/utils/clock.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <nlohmann/json_fwd.hpp>

#include <optional>

namespace orvane {

// One accepted question; every text is trimmed.
struct ParsedQuestion {
    QString id;
    std::optional<QString> section;
    std::optional<QString> passage;
    QString questionText;
    QMap<QString, QString> options; // letter ("A".."E") -> text; 2 to 5 entries, ordered by letter
    QString correctOption;          // always a key of options
    std::optional<QString> explanation;
    std::optional<QString> topic;
    std::optional<QString> difficulty;

    bool operator==(const ParsedQuestion &) const = default;
};

// What one bank file holds, with its metadata already normalised, and what is wrong with it.
struct JsonBankParseResult {
    QString examLevelId = QStringLiteral("junior_waec");
    QString classLevel = QStringLiteral("JSS 3");
    std::optional<QString> subjectName;
    int year = 0;
    int durationMinutes = 45;
    std::optional<QString> instructions;
    QList<ParsedQuestion> questions;
    QStringList warnings;
    QStringList errors;

    // Importable: no errors and at least one question. There is no partial import.
    [[nodiscard]] bool isValid() const { return errors.isEmpty() && !questions.isEmpty(); }

    bool operator==(const JsonBankParseResult &) const = default;
};

// The gatekeeper between a question-bank file (or pasted text) and the store. Pure: every
// problem is reported in the result, nothing is thrown; the clock gives only the current year.
class JsonBankParser {
public:
    static constexpr qsizetype maxBytes = 10'485'760;
    static constexpr int maxQuestions = 2000;

    // File contents: checks size and encoding, then parses. A leading UTF-8 byte-order mark
    // (written by Notepad and spreadsheet exports) is ignored.
    [[nodiscard]] static JsonBankParseResult parseBytes(const QByteArray &bytes, const QString &fileName,
                                                        const Clock &clock = systemClock());
    // Text already in memory (pasted text, the bundled samples).
    [[nodiscard]] static JsonBankParseResult parseString(const QString &text, const QString &fileName,
                                                         const Clock &clock = systemClock());
    // A document already in memory, as the other bank formats build it: the same rules and
    // messages as a file of that JSON, without the size check.
    [[nodiscard]] static JsonBankParseResult parseDocument(const nlohmann::ordered_json &root, const QString &fileName,
                                                           const Clock &clock = systemClock());
    // The worked example of the format, two-space indented.
    [[nodiscard]] static QString sampleTemplateJson();

    // "jss 2", "JS2", "Basic 8 (JSS2)" -> "JSS 2"; anything unrecognised gives the level's
    // default ("JSS 3" for junior_waec, else "SSS 3").
    [[nodiscard]] static QString normalizeClassLevel(const QString &text, const QString &examLevelId);
    // The first 19xx/20xx in the file name, else the current year.
    [[nodiscard]] static int fallbackYear(const QString &fileName, const Clock &clock = systemClock());
    // An early failure: just this error, default metadata and the current year.
    [[nodiscard]] static JsonBankParseResult errorResult(const QString &message, const Clock &clock = systemClock());
};

} // namespace orvane
