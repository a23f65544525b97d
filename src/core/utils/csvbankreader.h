#pragma once

#include "core/utils/jsonbankparser.h"

namespace orvane {

// Question banks saved from a spreadsheet as CSV: a header row naming the columns, then one
// question a row, optionally after "#Subject,English Studies"-style metadata rows. Commas,
// semicolons or tabs separate cells; quoting follows RFC 4180. The rows become the full-form
// JSON document and JsonBankParser judges it; its messages name the spreadsheet row too.
class CsvBankReader {
public:
    static inline const QString notUtf8Warning = QString::fromUtf8(
        "File was not UTF-8; read as Windows-1252 (check special letters such as \u1EB9, \u1ECD, \u1E63).");
    static inline const QString headerError =
        QStringLiteral("The header row must name the columns Question, A, B and Answer.");

    // UTF-8 with or without a byte-order mark; anything else is read as Windows-1252, with a warning.
    [[nodiscard]] static JsonBankParseResult parseBytes(const QByteArray &bytes, const QString &fileName,
                                                        const Clock &clock = systemClock());
    [[nodiscard]] static JsonBankParseResult parseString(const QString &text, const QString &fileName,
                                                         const Clock &clock = systemClock());
    // Windows-1252 as spreadsheets on Windows write it; the five unassigned bytes keep their Latin-1 value.
    [[nodiscard]] static QString fromWindows1252(const QByteArray &bytes);
};

} // namespace orvane
