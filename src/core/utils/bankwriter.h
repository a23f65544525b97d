#pragma once

#include "core/utils/jsonbankparser.h"

#include <QByteArray>

namespace orvane {

// A bank (its metadata and questions) written out in each bank format, so that reading the
// bytes back gives the same bank. Plain text cannot carry every text (an option is one line;
// a blank line ends a question): BankFiles::exportBank checks by reading back.
class BankWriter {
public:
    // The full form, two-space indented, keys in the template's order.
    [[nodiscard]] static QByteArray json(const JsonBankParseResult &bank);
    // Header lines, context lines where they change, numbered question blocks.
    [[nodiscard]] static QByteArray text(const JsonBankParseResult &bank);
    // UTF-8 with a byte-order mark (spreadsheets then read the letters right), CRLF rows:
    // "#Key,value" rows, the header row, one row per question.
    [[nodiscard]] static QByteArray csv(const JsonBankParseResult &bank);
};

} // namespace orvane
