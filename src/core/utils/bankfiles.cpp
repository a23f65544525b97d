/*
 * Picks the reader or writer for a bank's format and checks exports by reading them back. Files
 * are told apart by name and pasted text by its first character, and each parser yields the same
 * result type. exportBank writes the bank, parses the bytes under the name from exportFileName,
 * whose ending leads parseBytes to the matching reader, and lets difference compare the two. In
 * the format switches Json breaks out to the final return, so a value comes back on every path.
 */
#include "bankfiles.h"

#include "core/utils/bankwriter.h"
#include "core/utils/csvbankreader.h"
#include "core/utils/textbankreader.h"

namespace orvane {

namespace {

// How a sentence names the format.
QString inSentence(BankFormat format)
{
    switch (format) {
    case BankFormat::Text: return QStringLiteral("plain text");
    case BankFormat::Csv: return QStringLiteral("CSV");
    case BankFormat::Json: break;
    }
    return QStringLiteral("JSON");
}

// The JSON template's questions and a comprehension question, so the text and spreadsheet
// templates also show how a passage is written.
JsonBankParseResult richTemplate()
{
    JsonBankParseResult bank = JsonBankParser::parseString(JsonBankParser::sampleTemplateJson(), QString());
    ParsedQuestion q;
    q.id = QStringLiteral("eng-2025-003");
    q.section = QStringLiteral("Comprehension");
    // The line break is deliberate content: plain text carries it between the passage markers, and
    // CSV inside a quoted cell.
    q.passage = QString::fromUtf8("\u1E62ad\u00E9 helps her grandmother sell beans at \u1ECCja \u1ECCba market every "
                                  "Saturday.\nShe counts the money carefully and writes each sale in a small notebook.");
    q.questionText = QString::fromUtf8("What does \u1E62ad\u00E9 do after each sale?");
    q.options = {{"A", "She forgets it"}, {"B", "She writes it in a notebook"}, {"C", "She gives the money away"},
                 {"D", "She closes the stall"}};
    q.correctOption = QStringLiteral("B");
    q.explanation = QStringLiteral("The passage says she writes each sale in a small notebook.");
    q.topic = QStringLiteral("Comprehension");
    q.difficulty = QStringLiteral("easy");
    bank.questions.append(q);
    return bank;
}

// Why the read-back differs from the bank, or nothing.
QString difference(const JsonBankParseResult &bank, const JsonBankParseResult &back, BankFormat format)
{
    const QString how = inSentence(format);
    const QString instead = format == BankFormat::Json ? QString() : QStringLiteral("; export it as JSON instead");
    const auto question = [&](qsizetype i) {
        return QStringLiteral("Question #%1 cannot be written as %2 without changing it%3.")
            .arg(QString::number(i + 1), how, instead);
    };
    // Only the stretch both banks have is compared here, so the message names the first question
    // that differs.
    const qsizetype count = std::min(bank.questions.size(), back.questions.size());
    for (qsizetype i = 0; i < count; ++i) {
        // A copy, so the original id can be put in without touching the read-back; otherwise ids
        // alone would make plain-text questions differ.
        ParsedQuestion b = back.questions[i];
        if (format == BankFormat::Text) b.id = bank.questions[i].id; // plain text carries no ids
        if (!(bank.questions[i] == b)) return question(i);
    }
    // With 5 questions written and 4 read back, count is 4 and the message names question #5, the
    // first position that only one side has.
    if (back.questions.size() != bank.questions.size()) return question(count);
    const struct {
        const char *name;
        bool same;
    } fields[] = {
        {"subject", bank.subjectName == back.subjectName},
        {"year", bank.year == back.year},
        {"class", bank.classLevel == back.classLevel},
        {"level", bank.examLevelId == back.examLevelId},
        {"duration", bank.durationMinutes == back.durationMinutes},
        {"instructions", bank.instructions == back.instructions},
    };
    for (const auto &field : fields)
        if (!field.same)
            return QStringLiteral("The bank's %1 cannot be written as %2 without changing it%3.")
                .arg(QLatin1String(field.name), how, instead);
    return {};
}

// Lower-case letters and digits, with each run of other characters turned into one underscore and
// none at either end: " JSS 3 (A)" gives "jss_3_a". Text without a letter or digit gives an empty
// string, which exportFileName handles.
QString slug(const QString &text)
{
    QString out;
    for (const QChar c : text.toLower()) {
        if (c.isLetterOrNumber())
            out += c;
        else if (!out.isEmpty() && !out.endsWith(QLatin1Char('_')))
            out += QLatin1Char('_');
    }
    while (out.endsWith(QLatin1Char('_'))) out.chop(1);
    return out;
}

} // namespace

BankFormat BankFiles::formatOf(const QString &fileName)
{
    // Only the last ending counts: "bank.csv.json" is JSON, and so is a name with no ending.
    if (fileName.endsWith(QLatin1String(".txt"), Qt::CaseInsensitive)) return BankFormat::Text;
    if (fileName.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive)) return BankFormat::Csv;
    return BankFormat::Json;
}

BankFormat BankFiles::pastedFormat(const QString &text)
{
    for (const QChar c : text) {
        // A byte order mark is not a space to Qt, so it is skipped by name; otherwise JSON that
        // starts with one would be taken for plain text.
        if (c.isSpace() || c == QChar(0xFEFF)) continue;
        return c == QLatin1Char('{') || c == QLatin1Char('[') ? BankFormat::Json : BankFormat::Text;
    }
    // Reached only for empty or blank text.
    return BankFormat::Text;
}

QString BankFiles::formatName(BankFormat format)
{
    switch (format) {
    case BankFormat::Text: return QStringLiteral("Plain text");
    case BankFormat::Csv: return QStringLiteral("CSV spreadsheet");
    case BankFormat::Json: break;
    }
    return QStringLiteral("JSON");
}

QString BankFiles::extension(BankFormat format)
{
    switch (format) {
    case BankFormat::Text: return QStringLiteral("txt");
    case BankFormat::Csv: return QStringLiteral("csv");
    case BankFormat::Json: break;
    }
    return QStringLiteral("json");
}

std::optional<BankFormat> BankFiles::parseFormat(const QString &word)
{
    // The accepted words are the file endings themselves, so " CSV" matches and "spreadsheet" does
    // not.
    for (const BankFormat f : {BankFormat::Json, BankFormat::Text, BankFormat::Csv})
        if (word.trimmed().compare(extension(f), Qt::CaseInsensitive) == 0) return f;
    return std::nullopt;
}

JsonBankParseResult BankFiles::parseBytes(const QByteArray &bytes, const QString &fileName, const Clock &clock)
{
    switch (formatOf(fileName)) {
    case BankFormat::Text: return TextBankReader::parseBytes(bytes, fileName, clock);
    case BankFormat::Csv: return CsvBankReader::parseBytes(bytes, fileName, clock);
    case BankFormat::Json: break;
    }
    return JsonBankParser::parseBytes(bytes, fileName, clock);
}

QString BankFiles::pastedFileName(BankFormat format)
{
    return QStringLiteral("pasted_bank.") + extension(format);
}

JsonBankParseResult BankFiles::parsePasted(const QString &text, const Clock &clock)
{
    const BankFormat format = pastedFormat(text);
    // pastedFormat answers Json or Text, never Csv, so pasted spreadsheet rows go to the
    // plain-text reader.
    if (format == BankFormat::Json) return JsonBankParser::parseString(text, pastedFileName(format), clock);
    return TextBankReader::parseString(text, pastedFileName(format), clock);
}

QString BankFiles::sampleTemplate(BankFormat format)
{
    switch (format) {
    // Text and CSV templates come out of the real writers, so they follow a change in the written
    // format. The JSON template is returned as it stands, without the added passage question.
    case BankFormat::Text: return QString::fromUtf8(BankWriter::text(richTemplate()));
    case BankFormat::Csv: return QString::fromUtf8(BankWriter::csv(richTemplate()));
    case BankFormat::Json: break;
    }
    return JsonBankParser::sampleTemplateJson();
}

QString BankFiles::templateFileName(BankFormat format)
{
    return QStringLiteral("orvane_sample_template.") + extension(format);
}

QByteArray BankFiles::write(const JsonBankParseResult &bank, BankFormat format)
{
    switch (format) {
    case BankFormat::Text: return BankWriter::text(bank);
    case BankFormat::Csv: return BankWriter::csv(bank);
    case BankFormat::Json: break;
    }
    return BankWriter::json(bank);
}

BankFiles::Export BankFiles::exportBank(const JsonBankParseResult &bank, BankFormat format)
{
    Export out{write(bank, format), {}};
    // The name matters only for its ending here: a name that did not match the format would send
    // the bytes to the wrong reader.
    const JsonBankParseResult back = parseBytes(out.bytes, exportFileName(bank, format));
    out.problem = difference(bank, back, format);
    // A refused bank leaves no bytes behind, so a caller that overlooks the problem has nothing
    // misleading to save.
    if (!out.problem.isEmpty()) out.bytes.clear();
    return out;
}

QString BankFiles::exportFileName(const JsonBankParseResult &bank, BankFormat format)
{
    QStringList parts;
    // A missing subject and one without letters or digits both end up empty here, and both get the
    // general name below.
    const QString subject = slug(bank.subjectName.value_or(QString()));
    parts << (subject.isEmpty() ? QStringLiteral("question_bank") : subject) << QString::number(bank.year)
          << slug(bank.classLevel);
    // An empty class would leave a trailing underscore: "english", "2025" and "" would join to
    // "english_2025_".
    parts.removeAll(QString());
    return parts.join(QLatin1Char('_')) + QLatin1Char('.') + extension(format);
}

} // namespace orvane
