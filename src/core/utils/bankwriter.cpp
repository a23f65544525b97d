/*
 * Writes a parsed bank as UTF-8 JSON, plain text or CSV. The text and CSV writers take their
 * header from the same metadata list, then walk the questions in order; json builds a document and
 * dumps it. CSV quotes the cells that need it, but plain text has no escaping, which is why
 * BankFiles::exportBank reads the bytes back and compares them with the bank.
 */
#include "bankwriter.h"

#include <nlohmann/json.hpp>

namespace orvane {

namespace {

using Json = nlohmann::ordered_json;

// Missing text becomes null, so the key stays in the document; empty text stays an empty string,
// and the two remain distinct.
Json optional(const std::optional<QString> &text)
{
    return text ? Json(text->toStdString()) : Json(nullptr);
}

struct MetadataLine {
    const char *key;
    QString value;
};

// The header keys both plain text and spreadsheets read, in the template's order.
QList<MetadataLine> metadata(const JsonBankParseResult &bank)
{
    QList<MetadataLine> lines;
    // Subject and instructions get no line when missing; the other four are written for every
    // bank.
    if (bank.subjectName) lines.append({"Subject", *bank.subjectName});
    lines.append({"Year", QString::number(bank.year)});
    lines.append({"Class", bank.classLevel});
    lines.append({"Level", bank.examLevelId});
    lines.append({"Duration", QString::number(bank.durationMinutes)});
    if (bank.instructions) lines.append({"Instructions", *bank.instructions});
    return lines;
}

QString csvCell(const QString &text)
{
    // Spaces at either end call for quotes too, marking them as part of the value. Emptiness is
    // tested first because front() and back() need a character.
    bool quote = text.isEmpty() ? false : text.front().isSpace() || text.back().isSpace();
    for (const QChar c : text)
        if (c == QLatin1Char(',') || c == QLatin1Char('"') || c == QLatin1Char('\n') || c == QLatin1Char('\r'))
            quote = true;
    if (!quote) return text;
    QString out = text;
    // Inside quotes a quote is doubled: say "hi" is written as "say ""hi""".
    out.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + out + QLatin1Char('"');
}

void appendRow(QString &out, const QStringList &cells)
{
    for (qsizetype i = 0; i < cells.size(); ++i) {
        if (i > 0) out += QLatin1Char(',');
        out += csvCell(cells[i]);
    }
    out += QLatin1String("\r\n");
}

} // namespace

QByteArray BankWriter::json(const JsonBankParseResult &bank)
{
    // ordered_json keeps keys in the order they are set, so the order of these assignments is the
    // order in the file.
    Json doc = Json::object();
    doc["schemaVersion"] = "1.0";
    doc["examLevel"] = bank.examLevelId.toStdString();
    doc["classLevel"] = bank.classLevel.toStdString();
    doc["subject"] = optional(bank.subjectName);
    doc["year"] = bank.year;
    doc["durationMinutes"] = bank.durationMinutes;
    doc["instructions"] = optional(bank.instructions);
    Json questions = Json::array();
    for (const ParsedQuestion &q : bank.questions) {
        Json item = Json::object();
        item["id"] = q.id.toStdString();
        item["section"] = optional(q.section);
        item["passage"] = optional(q.passage);
        item["question"] = q.questionText.toStdString();
        Json options = Json::object();
        for (auto it = q.options.cbegin(); it != q.options.cend(); ++it)
            options[it.key().toStdString()] = it.value().toStdString();
        item["options"] = std::move(options);
        item["answer"] = q.correctOption.toStdString();
        item["explanation"] = optional(q.explanation);
        item["topic"] = optional(q.topic);
        item["difficulty"] = optional(q.difficulty);
        questions.push_back(std::move(item));
    }
    doc["questions"] = std::move(questions);
    return QByteArray::fromStdString(doc.dump(2) + "\n");
}

QByteArray BankWriter::text(const JsonBankParseResult &bank)
{
    QString out;
    for (const MetadataLine &line : metadata(bank)) out += QStringLiteral("%1: %2\n").arg(QLatin1String(line.key), line.value);
    // Context lines hold until changed, so each is written only where it changes.
    std::optional<QString> section, topic, passage;
    // Questions are numbered by position from 1, whatever their ids.
    int n = 0;
    for (const ParsedQuestion &q : bank.questions) {
        out += QLatin1Char('\n'); // a blank line ends the header or the question before
        // Topics Verbs, Verbs and none give "Topic: Verbs" before the first question, nothing
        // before the second and a bare "Topic:" before the third. Without that bare line the third
        // would inherit Verbs.
        const auto context = [&out](const char *key, const std::optional<QString> &value, std::optional<QString> &held) {
            if (value == held) return;
            out += value ? QStringLiteral("%1: %2\n").arg(QLatin1String(key), *value) : QStringLiteral("%1:\n").arg(QLatin1String(key));
            held = value;
        };
        context("Section", q.section, section);
        context("Topic", q.topic, topic);
        // A passage can span several lines, so it stands between marker lines. "No Passage" ends
        // one held from an earlier question; a bank that starts without a passage gets no such
        // line, as nothing is held yet.
        if (q.passage != passage) {
            out += q.passage ? QStringLiteral("Passage:\n%1\nEnd Passage\n").arg(*q.passage) : QStringLiteral("No Passage\n");
            passage = q.passage;
        }
        // The number goes in before the text, so a "%1" inside the question is not taken for a
        // placeholder.
        out += QStringLiteral("%1. %2\n").arg(++n).arg(q.questionText);
        // Letters run without gaps in this format: a letter the question lacks gets an empty
        // option line, which the reader leaves out again.
        const QString last = q.options.isEmpty() ? QString() : q.options.lastKey();
        // With options A, B and D, last is "D" and C gets the bare line "C.". Without options last
        // is empty, and testing that first keeps front() from being called on it.
        for (char16_t letter = u'A'; !last.isEmpty() && letter <= last.front().unicode(); ++letter) {
            const QString text = q.options.value(QString(QChar(letter)));
            out += text.isEmpty() ? QStringLiteral("%1.\n").arg(QChar(letter)) : QStringLiteral("%1. %2\n").arg(QChar(letter), text);
        }
        out += QStringLiteral("Answer: %1\n").arg(q.correctOption);
        if (q.explanation) out += QStringLiteral("Explanation: %1\n").arg(*q.explanation);
        if (q.difficulty) out += QStringLiteral("Difficulty: %1\n").arg(*q.difficulty);
    }
    return out.toUtf8();
}

QByteArray BankWriter::csv(const JsonBankParseResult &bank)
{
    QString out;
    for (const MetadataLine &line : metadata(bank))
        appendRow(out, {QLatin1Char('#') + QLatin1String(line.key), line.value});
    // These titles and the cells of each row below must keep the same order and number.
    appendRow(out, {"Id", "Section", "Topic", "Passage", "Question", "A", "B", "C", "D", "E", "Answer", "Explanation",
                    "Difficulty"});
    for (const ParsedQuestion &q : bank.questions) {
        // Rows hold no context from the row above, so section, topic and passage are repeated in
        // full. Missing and empty text give the same empty cell.
        QStringList row{q.id, q.section.value_or(QString()), q.topic.value_or(QString()), q.passage.value_or(QString()),
                        q.questionText};
        // A letter the question lacks still adds an empty cell, which keeps the answer and later
        // cells under their titles.
        for (const char *letter : {"A", "B", "C", "D", "E"}) row << q.options.value(QLatin1String(letter));
        row << q.correctOption << q.explanation.value_or(QString()) << q.difficulty.value_or(QString());
        appendRow(out, row);
    }
    // The UTF-8 byte order mark lets spreadsheet programs recognise the encoding; without it some
    // would show accented letters wrongly.
    return QByteArray("\xEF\xBB\xBF") + out.toUtf8();
}

} // namespace orvane
