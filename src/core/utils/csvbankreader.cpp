/*
 * Converts spreadsheet text into a JSON document, so that a CSV bank is judged by the same rules
 * as a JSON one. Bytes are decoded, the separator is settled, and the text is split into records.
 * Leading # rows become metadata, the header maps column names to positions, and each later
 * non-blank row becomes a question object. The row numbers are kept beside the questions, because
 * the parser counts questions while the user looks for rows.
 */
#include "csvbankreader.h"

#include "core/utils/bankdocument.h"

#include <QHash>

namespace orvane {

namespace {

using bankdocument::Json;
using bankdocument::utf8;

struct Record {
    QStringList cells;
    int row = 0; // as the spreadsheet numbers it
};

struct Records {
    QList<Record> records;
    int unclosedQuoteRow = 0; // the row where a quoted cell opened and never closed
};

// RFC 4180 records; CRLF, LF or CR end a record outside quotes. A quote inside an unquoted
// cell, or text after a closing quote, is kept as it is, as spreadsheets read it.
Records splitRecords(QStringView text, QChar separator, int firstRow)
{
    Records out;
    Record record{{}, firstRow};
    QString cell;
    // cellStarted tells an untouched cell from one that has begun, even when it is still empty.
    // Only an untouched cell can open a quote, so 5" nail keeps its quote mark and "ab"c reads as
    // abc.
    bool quoted = false, cellStarted = false;
    int quoteRow = 0;
    const auto endCell = [&] {
        record.cells << cell;
        cell.clear();
        cellStarted = false;
    };
    const auto endRecord = [&] {
        endCell();
        out.records << record;
        // The number grows by one per record, not per line of text, so a quoted cell holding line
        // breaks still counts as one row.
        record = Record{{}, record.row + 1};
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == QLatin1Char('"')) {
                // A doubled quote inside a quoted cell stands for one quote mark; a single one
                // closes the cell.
                if (i + 1 < text.size() && text[i + 1] == QLatin1Char('"')) {
                    cell += c;
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                cell += c;
            }
        } else if (c == QLatin1Char('"') && !cellStarted) {
            quoted = true;
            cellStarted = true;
            quoteRow = record.row;
        } else if (c == separator) {
            endCell();
        } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            // CRLF is taken as one ending; otherwise the LF would add an empty record and push
            // later row numbers out of step.
            if (c == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n')) ++i;
            endRecord();
        } else {
            cell += c;
            cellStarted = true;
        }
    }
    if (quoted) out.unclosedQuoteRow = quoteRow;
    // Keeps a last row that has no line break after it, while text ending in a line break adds no
    // empty record.
    if (cellStarted || !cell.isEmpty() || !record.cells.isEmpty()) endRecord();
    return out;
}

bool isBlank(const Record &r)
{
    for (const QString &cell : r.cells)
        if (!cell.trimmed().isEmpty()) return false;
    return true;
}

// Matters only up to the header: a later row whose first cell starts with # is still read as a
// question.
bool isMetadata(const Record &r)
{
    return !r.cells.isEmpty() && r.cells.first().trimmed().startsWith(QLatin1Char('#'));
}

// "Question", " question ", "QUESTION" name the same column.
QString columnKey(const QString &name)
{
    QString key;
    for (const QChar c : name)
        if (!c.isSpace()) key += c.toLower();
    return key;
}

// The header: the first row that is neither blank nor metadata.
const Record *headerOf(const Records &records)
{
    // The pointer refers into the given records and is good only while they live unchanged.
    for (const Record &r : records.records)
        if (!isBlank(r) && !isMetadata(r)) return &r;
    return nullptr;
}

bool namesQuestion(const Record *header)
{
    if (!header) return false;
    for (const QString &name : header->cells)
        if (columnKey(name) == QLatin1String("question")) return true;
    return false;
}

} // namespace

QString CsvBankReader::fromWindows1252(const QByteArray &bytes)
{
    static constexpr char16_t high[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
    };
    // Each byte gives exactly one UTF-16 unit, so the size is known beforehand. Only 0x80 to 0x9F
    // need the table; the other bytes equal their code points.
    QString text(bytes.size(), Qt::Uninitialized);
    QChar *out = text.data();
    for (const char byte : bytes) {
        // Plain char may be signed, which would make bytes from 0x80 up negative and defeat the
        // range test.
        const auto b = static_cast<unsigned char>(byte);
        *out++ = b >= 0x80 && b < 0xA0 ? QChar(high[b - 0x80]) : QChar(b);
    }
    return text;
}

JsonBankParseResult CsvBankReader::parseBytes(const QByteArray &bytes, const QString &fileName, const Clock &clock)
{
    if (bytes.isEmpty()) return JsonBankParser::errorResult(QStringLiteral("The selected file is empty."), clock);
    if (bytes.size() > JsonBankParser::maxBytes)
        return JsonBankParser::errorResult(QStringLiteral("File exceeds the 10 MB offline import safety limit."), clock);
    if (bytes.isValidUtf8()) return parseString(QString::fromUtf8(bytes), fileName, clock);
    // Decoding this way cannot fail, so a wrong guess shows up only as wrong letters; hence the
    // warning, placed first.
    JsonBankParseResult result = parseString(fromWindows1252(bytes), fileName, clock);
    result.warnings.prepend(notUtf8Warning);
    return result;
}

JsonBankParseResult CsvBankReader::parseString(const QString &input, const QString &fileName, const Clock &clock)
{
    // Measured again because text decoded from Windows-1252 grows in UTF-8, and pasted text
    // arrives here without the byte check.
    if (input.toUtf8().size() > JsonBankParser::maxBytes)
        return JsonBankParser::errorResult(QStringLiteral("JSON payload exceeds the 10 MB limit."), clock);
    QStringView text(input);
    // Left in place, the mark would stick to the first cell and hide a sep= line, a # or the first
    // column name.
    if (text.startsWith(QChar(0xFEFF))) text = text.mid(1);

    // A first line "sep=;" (Excel writes one) names the separator and is no row of the sheet.
    std::optional<QChar> separator;
    if (text.startsWith(QLatin1String("sep="), Qt::CaseInsensitive) && text.size() > 4) {
        qsizetype end = text.indexOf(QLatin1Char('\n'));
        if (end < 0) end = text.size();
        // Five characters means sep= and exactly one more; trimming removes the CR of a CRLF
        // ending.
        if (text.left(end).trimmed().size() == 5) {
            separator = text[4];
            text = text.mid(end + 1);
        }
    }
    Records records;
    if (separator) {
        records = splitRecords(text, *separator, 1);
    } else {
        // The separator is the one that splits a header naming the Question column.
        for (const QChar candidate : {QLatin1Char(','), QLatin1Char(';'), QLatin1Char('\t')}) {
            Records attempt = splitRecords(text, candidate, 1);
            const bool found = namesQuestion(headerOf(attempt));
            // The comma reading is kept as the fallback, so later errors have records to refer to.
            // Split by commas, "Question;A;B;Answer" is one cell and names no column, so the
            // semicolon attempt replaces it.
            if (found || candidate == QLatin1Char(',')) records = std::move(attempt);
            if (found) break;
        }
    }
    if (records.unclosedQuoteRow > 0)
        return JsonBankParser::errorResult(
            QStringLiteral("Row %1: a quoted cell has no closing quote.").arg(records.unclosedQuoteRow), clock);

    Json document = Json::object();
    const Record *header = nullptr;
    // Declared outside the loop because it stops on the header, and the question loop carries on
    // from the row after it.
    qsizetype index = 0;
    for (; index < records.records.size(); ++index) {
        const Record &r = records.records[index];
        if (isBlank(r)) continue;
        if (!isMetadata(r)) {
            header = &r;
            break;
        }
        bankdocument::setMetadata(document, r.cells.first().trimmed().mid(1), r.cells.value(1));
    }

    QHash<QString, qsizetype> columns;
    if (header)
        for (qsizetype c = 0; c < header->cells.size(); ++c) {
            const QString key = columnKey(header->cells[c]);
            // When two columns share a name, the leftmost is used.
            if (!key.isEmpty() && !columns.contains(key)) columns.insert(key, c);
        }
    static const QStringList letters{"A", "B", "C", "D", "E"};
    int optionColumns = 0;
    for (const QString &letter : letters) optionColumns += columns.contains(letter.toLower()) ? 1 : 0;
    if (!columns.contains(QStringLiteral("question")) || !columns.contains(QStringLiteral("answer")) || optionColumns < 2)
        return JsonBankParser::errorResult(headerError, clock);

    Json questions = Json::array();
    QList<int> rows;
    for (++index; index < records.records.size(); ++index) {
        const Record &r = records.records[index];
        if (isBlank(r)) continue;
        // An absent column leaves its key out of the item, and a row too short for its column
        // gives empty text. The parser treats both as missing.
        const auto cell = [&](const char *name) -> std::optional<QString> {
            const auto column = columns.constFind(QLatin1String(name));
            if (column == columns.cend()) return std::nullopt;
            return r.cells.value(*column);
        };
        Json item = Json::object();
        for (const char *name : {"id", "section", "topic", "passage", "question"})
            if (const auto value = cell(name)) item[name] = utf8(*value);
        Json options = Json::object();
        for (const QString &letter : letters)
            if (const auto value = cell(letter.toLower().toLatin1().constData())) options[utf8(letter)] = utf8(*value);
        item["options"] = std::move(options);
        for (const char *name : {"answer", "explanation", "difficulty"})
            if (const auto value = cell(name)) item[name] = utf8(*value);
        questions.push_back(std::move(item));
        // Grows in step with questions, so rows[n - 1] is the row of question n even after blank
        // rows. With the header in row 1, row 2 blank and a question in row 3, rows[0] is 3.
        rows.append(r.row);
    }
    document["questions"] = std::move(questions);

    JsonBankParseResult result = JsonBankParser::parseDocument(document, fileName, clock);
    const auto withRow = [&rows](int n, const QString &message) {
        // Messages that fit no question, or do not end in a full stop, pass unchanged. Otherwise
        // the stop moves behind the row: "... text." becomes "... text (row 3)."
        if (n < 1 || n > rows.size() || !message.endsWith(QLatin1Char('.'))) return message;
        return message.chopped(1) + QStringLiteral(" (row %1).").arg(rows[n - 1]);
    };
    bankdocument::rewriteQuestionMessages(result.errors, withRow);
    bankdocument::rewriteQuestionMessages(result.warnings, withRow);
    return result;
}

} // namespace orvane
