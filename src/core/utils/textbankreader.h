#pragma once

#include "core/utils/jsonbankparser.h"

namespace orvane {

// Question banks typed in any editor: an optional "Key: value" header, "Section:", "Topic:"
// and "Passage:" context lines, and questions as blocks of a stem, lettered options and an
// "Answer:" line. The file becomes the full-form JSON document and JsonBankParser judges it,
// so the rules, messages and limits are those of a JSON bank; only what this layout alone
// can get wrong is reported by line number.
class TextBankReader {
public:
    // File contents: the same size and UTF-8 checks as a JSON file, then parseString.
    [[nodiscard]] static JsonBankParseResult parseBytes(const QByteArray &bytes, const QString &fileName,
                                                        const Clock &clock = systemClock());
    [[nodiscard]] static JsonBankParseResult parseString(const QString &text, const QString &fileName,
                                                         const Clock &clock = systemClock());
};

} // namespace orvane
