#pragma once

#include "core/utils/jsonbankparser.h"

namespace orvane {

enum class BankFormat { Json, Text, Csv };

// The one way in for a question-bank file in any of its formats, and the one way out.
class BankFiles {
public:
    // By the file's ending, any case: ".txt" and ".csv"; everything else is read as JSON.
    [[nodiscard]] static BankFormat formatOf(const QString &fileName);
    // Pasted text is JSON when its first non-blank character opens an object or an array.
    [[nodiscard]] static BankFormat pastedFormat(const QString &text);
    // "JSON", "Plain text", "CSV spreadsheet".
    [[nodiscard]] static QString formatName(BankFormat format);
    // "json", "txt", "csv"; parseFormat answers nothing for any other word.
    [[nodiscard]] static QString extension(BankFormat format);
    [[nodiscard]] static std::optional<BankFormat> parseFormat(const QString &word);

    [[nodiscard]] static JsonBankParseResult parseBytes(const QByteArray &bytes, const QString &fileName,
                                                        const Clock &clock = systemClock());
    // Pasted text, staged under pastedFileName(its format).
    [[nodiscard]] static JsonBankParseResult parsePasted(const QString &text, const Clock &clock = systemClock());
    [[nodiscard]] static QString pastedFileName(BankFormat format);

    // The worked example of each format; each imports with no error and no warning.
    [[nodiscard]] static QString sampleTemplate(BankFormat format);
    [[nodiscard]] static QString templateFileName(BankFormat format);

    // A bank written in a format, with its metadata and questions in order.
    [[nodiscard]] static QByteArray write(const JsonBankParseResult &bank, BankFormat format);
    struct Export {
        QByteArray bytes;
        QString problem; // empty when the bytes read back to the same bank
    };
    // Writes the bank and reads the bytes back: a bank the format cannot carry unchanged (a
    // line break inside an option in plain text, say) is refused with a sentence saying so.
    [[nodiscard]] static Export exportBank(const JsonBankParseResult &bank, BankFormat format);
    // "english_studies_2025_jss_3.csv"
    [[nodiscard]] static QString exportFileName(const JsonBankParseResult &bank, BankFormat format);
};

} // namespace orvane
