/*
 * Turns a typed question bank into the JSON document that JsonBankParser judges, in one pass over
 * the lines. read() hands trimmed lines to line(), which routes them by state: inside a passage,
 * between questions, or inside an open question. finishQuestion() closes a block and files it
 * either as a JSON item or as a layout error, and result() passes the items to the parser and
 * merges both sets of messages in file order. Section, topic and passage stay in force until
 * changed. A Reader serves one text, since its state is built up and moved out at the end.
 */
#include "textbankreader.h"

#include "core/utils/bankdocument.h"

#include <algorithm>

namespace orvane {

namespace {

using bankdocument::Json;
using bankdocument::utf8;

struct KeyValue {
    QString key; // lower case
    QString value;
};

// "Key: value" where the key is a word or two (letters and spaces), any case.
std::optional<KeyValue> keyValue(const QString &line)
{
    const qsizetype colon = line.indexOf(QLatin1Char(':'));
    // The colon must be at index 1 to 24, so a long sentence that happens to contain a colon is
    // not split. "Answer: B" has it at 6.
    if (colon <= 0 || colon > 24) return std::nullopt;
    const QString key = line.left(colon).trimmed();
    if (key.isEmpty()) return std::nullopt;
    for (const QChar c : key)
        if (!c.isLetter() && c != QLatin1Char(' ')) return std::nullopt;
    // Only the first colon splits: "Topic: Ratio: part 2" gives the value "Ratio: part 2".
    return KeyValue{key.toLower(), line.mid(colon + 1).trimmed()};
}

struct OptionLine {
    QChar letter; // upper case
    QString text;
};

// "A. text" or "b) text". Strictly, a space must follow the mark, so a stem line such as
// "A.M. or P.M.?" is not taken for an option; once options have begun the space may be missing.
std::optional<OptionLine> optionLine(const QString &line, bool strict)
{
    if (line.size() < 2) return std::nullopt;
    const QChar letter = line[0].toUpper();
    if (letter < QLatin1Char('A') || letter > QLatin1Char('E')) return std::nullopt;
    if (line[1] != QLatin1Char('.') && line[1] != QLatin1Char(')')) return std::nullopt;
    if (strict && line.size() > 2 && !line[2].isSpace()) return std::nullopt;
    return OptionLine{letter, line.mid(2).trimmed()};
}

// "12. text" or "12) text" loses its number.
QString withoutNumber(const QString &line)
{
    qsizetype i = 0;
    while (i < line.size() && line[i].isDigit()) ++i;
    // A line of digits alone, or "1990 was ...", has no mark after the digits and stays whole.
    if (i == 0 || i >= line.size() || (line[i] != QLatin1Char('.') && line[i] != QLatin1Char(')'))) return line;
    if (i + 1 < line.size() && !line[i + 1].isSpace()) return line; // "3.5 is ..." keeps its number
    return line.mid(i + 1).trimmed();
}

bool isQuestionKey(const QString &key)
{
    return key == QLatin1String("answer") || key == QLatin1String("explanation") || key == QLatin1String("difficulty");
}

bool isContextLine(const QString &line)
{
    if (line.compare(QLatin1String("No Passage"), Qt::CaseInsensitive) == 0) return true;
    const auto kv = keyValue(line);
    return kv && (kv->key == QLatin1String("section") || kv->key == QLatin1String("topic") ||
                  kv->key == QLatin1String("passage"));
}

class Reader {
public:
    explicit Reader(const QString &fileName) : m_fileName(fileName) {}

    JsonBankParseResult read(const QString &text, const Clock &clock)
    {
        qsizetype start = text.startsWith(QChar(0xFEFF)) ? 1 : 0;
        int lineNumber = 0;
        // With <= rather than <, what follows the last newline still counts as a line, even when
        // empty: a text of "a" and a newline gives "a" and then "". The step to end + 1 ends the
        // loop.
        while (start <= text.size()) {
            qsizetype end = text.indexOf(QLatin1Char('\n'), start);
            if (end < 0) end = text.size();
            // Trimming also drops the carriage return of Windows line ends.
            line(++lineNumber, QStringView(text).mid(start, end - start).trimmed().toString());
            start = end + 1;
        }
        finishQuestion();
        if (m_inPassage)
            m_lateErrors << QStringLiteral("Line %1: \"Passage:\" has no matching \"End Passage\".").arg(m_passageLine);
        return result(clock);
    }

private:
    struct Question {
        int firstLine = 0;
        QStringList stem;
        Json options = Json::object();
        int optionCount = 0;
        // Unset means no such line was seen; an empty "Answer:" is set and left for the parser to
        // judge.
        std::optional<QString> answer;
        std::optional<QStringList> explanation;
        bool inExplanation = false;
        std::optional<QString> difficulty;
        QString error;
    };
    struct FormatError {
        int position;
        QString message;
    };

    void line(int number, const QString &text)
    {
        m_lineNumber = number;
        // Passage mode comes first: blank lines and lines that look like questions or keys are
        // passage text until "End Passage".
        if (m_inPassage) {
            if (text.compare(QLatin1String("End Passage"), Qt::CaseInsensitive) == 0) {
                m_inPassage = false;
                m_passage = m_passageLines.join(QLatin1Char('\n'));
            } else {
                m_passageLines << text;
            }
            return;
        }
        if (text.isEmpty()) {
            finishQuestion();
            return;
        }
        if (!m_question) {
            betweenQuestions(text);
            return;
        }
        if (!m_question->error.isEmpty()) return; // the rest of a refused question
        inQuestion(text);
    }

    void betweenQuestions(const QString &text)
    {
        if (const auto kv = keyValue(text)) {
            // Header keys count only before the first question; keys setMetadata does not take go
            // on to the checks below.
            if (!m_seenQuestion && bankdocument::setMetadata(m_document, kv->key, kv->value)) return;
            if (kv->key == QLatin1String("section")) {
                // An empty "Section:" clears the section, since finishQuestion() leaves empty
                // context out of the item. The topic works the same way.
                m_section = kv->value;
                return;
            }
            if (kv->key == QLatin1String("topic")) {
                m_topic = kv->value;
                return;
            }
            if (kv->key == QLatin1String("passage")) {
                m_inPassage = true;
                m_passageLine = m_lineNumber;
                m_passageLines.clear();
                if (!kv->value.isEmpty()) m_passageLines << kv->value;
                return;
            }
        }
        if (text.compare(QLatin1String("No Passage"), Qt::CaseInsensitive) == 0) {
            m_passage.clear();
            return;
        }
        if (text.compare(QLatin1String("End Passage"), Qt::CaseInsensitive) == 0) return; // a stray closing line
        m_seenQuestion = true;
        m_question = Question{};
        m_question->firstLine = m_lineNumber;
        // The first line may already be an option or a key. inQuestion() then sees an empty
        // question, takes the line by the same strict test and returns, so the two methods cannot
        // call each other endlessly.
        if (optionLine(text, true) || (keyValue(text) && isQuestionKey(keyValue(text)->key)))
            inQuestion(text); // no stem: the parser names what is missing
        else
            m_question->stem << withoutNumber(text);
    }

    void inQuestion(const QString &text)
    {
        Question &q = *m_question;
        // The stem lasts until the first option or question key; until then even a "Topic:" line
        // inside an open question is stem text.
        const bool inStem = q.optionCount == 0 && !q.answer && !q.explanation && !q.difficulty;
        const auto kv = keyValue(text);
        if (kv && isQuestionKey(kv->key)) {
            questionKey(kv->key, kv->value);
            return;
        }
        // An explanation takes lines that look like options or a new question too; a question key,
        // a context line or a blank line ends it.
        if (q.inExplanation) {
            if (isContextLine(text)) {
                finishQuestion();
                betweenQuestions(text);
            } else {
                q.explanation->append(text);
            }
            return;
        }
        if (const auto option = optionLine(text, inStem)) {
            addOption(*option);
            return;
        }
        if (inStem) {
            q.stem << text;
        } else if (q.answer || isContextLine(text)) {
            // The next question (or a new section) without a blank line before it.
            finishQuestion();
            betweenQuestions(text);
        } else {
            // Options have begun or a key was seen, but there is no answer yet: an option's text
            // wrapped onto a second line ends up here.
            q.error = QStringLiteral("Line %1: an option line must start with a letter A to E followed by \".\" or \")\".")
                          .arg(m_lineNumber);
        }
    }

    void questionKey(const QString &key, const QString &value)
    {
        Question &q = *m_question;
        q.inExplanation = false;
        if (key == QLatin1String("answer")) {
            q.answer = value;
        } else if (key == QLatin1String("difficulty")) {
            q.difficulty = value;
        } else {
            q.explanation = value.isEmpty() ? QStringList() : QStringList{value};
            q.inExplanation = true;
        }
    }

    void addOption(const OptionLine &option)
    {
        Question &q = *m_question;
        // The count of options gives the next letter: after A and B it is 2, so C is expected.
        // After E it is F, which optionLine() never returns, so a sixth option is refused.
        const QChar expected = QChar(u'A' + q.optionCount);
        if (option.letter != expected) {
            q.error = QStringLiteral("Line %1: option %2 is out of order; expected %3.")
                          .arg(QString::number(m_lineNumber), QString(option.letter), QString(expected));
            return;
        }
        q.options[utf8(QString(option.letter))] = utf8(option.text);
        ++q.optionCount;
    }

    void finishQuestion()
    {
        if (!m_question) return;
        const Question q = std::move(*m_question);
        m_question.reset();
        // Refused blocks are counted too, so positions and the question limit follow the file's
        // own blocks.
        const int position = ++m_count;
        if (!q.error.isEmpty()) {
            m_formatErrors.append({position, q.error});
            return;
        }
        if (!q.answer) {
            m_formatErrors.append(
                {position, QStringLiteral("Line %1: question has no \"Answer:\" line.").arg(q.firstLine)});
            return;
        }
        Json item = Json::object();
        if (!m_section.isEmpty()) item["section"] = utf8(m_section);
        if (!m_topic.isEmpty()) item["topic"] = utf8(m_topic);
        if (!m_passage.isEmpty()) item["passage"] = utf8(m_passage);
        item["question"] = utf8(q.stem.join(QLatin1Char('\n')));
        item["options"] = q.options;
        item["answer"] = utf8(*q.answer);
        if (q.explanation) item["explanation"] = utf8(q.explanation->join(QLatin1Char('\n')));
        if (q.difficulty) item["difficulty"] = utf8(*q.difficulty);
        // Kept in step with m_positions: entry i of each describes the same question.
        m_questions.push_back(std::move(item));
        m_positions.append(position);
    }

    JsonBankParseResult result(const Clock &clock)
    {
        if (m_count > JsonBankParser::maxQuestions)
            return JsonBankParser::errorResult(QStringLiteral("Question count (%1) exceeds the %2 limit per file.")
                                                   .arg(m_count)
                                                   .arg(JsonBankParser::maxQuestions),
                                               clock);
        // With no usable question the parser has nothing to judge, so only the layout errors are
        // reported. A text with neither questions nor errors still goes to the parser.
        if (m_questions.empty() && !(m_formatErrors.isEmpty() && m_lateErrors.isEmpty())) {
            JsonBankParseResult r = JsonBankParser::errorResult(QString(), clock);
            r.errors.clear();
            for (const FormatError &e : m_formatErrors) r.errors << e.message;
            r.errors << m_lateErrors;
            return r;
        }
        m_document["questions"] = std::move(m_questions);
        JsonBankParseResult r = JsonBankParser::parseDocument(m_document, m_fileName, clock);
        // The parser counted only the well-formed blocks: give its messages the blocks' own
        // positions and put the layout errors among them in file order.
        const auto renumber = [this](int n, const QString &message) {
            // With the second of three blocks refused, m_positions is {1, 3}, so the parser's
            // question 2 becomes 3.
            return n >= 1 && n <= m_positions.size() ? bankdocument::withNumber(message, m_positions[n - 1]) : message;
        };
        bankdocument::rewriteQuestionMessages(r.errors, renumber);
        bankdocument::rewriteQuestionMessages(r.warnings, renumber);
        if (!m_formatErrors.isEmpty()) {
            QList<FormatError> all = m_formatErrors;
            // Runs after the renumbering, so n is already a position in the file and compares with
            // those of the layout errors.
            bankdocument::rewriteQuestionMessages(r.errors, [&all](int n, const QString &message) {
                all.append({n, message});
                return message;
            });
            // Stable, so several messages about one question keep the parser's order.
            std::stable_sort(all.begin(), all.end(),
                             [](const FormatError &a, const FormatError &b) { return a.position < b.position; });
            r.errors.clear();
            for (const FormatError &e : all) r.errors << e.message;
        }
        r.errors << m_lateErrors;
        return r;
    }

    QString m_fileName;
    Json m_document = Json::object();
    Json m_questions = Json::array();
    QList<int> m_positions; // of each well-formed block among all blocks
    QList<FormatError> m_formatErrors;
    QStringList m_lateErrors;
    std::optional<Question> m_question;
    int m_count = 0;
    int m_lineNumber = 0;
    bool m_seenQuestion = false;
    QString m_section, m_topic, m_passage;
    bool m_inPassage = false;
    int m_passageLine = 0;
    QStringList m_passageLines;
};

} // namespace

JsonBankParseResult TextBankReader::parseBytes(const QByteArray &bytes, const QString &fileName, const Clock &clock)
{
    if (bytes.isEmpty()) return JsonBankParser::errorResult(QStringLiteral("The selected file is empty."), clock);
    if (bytes.size() > JsonBankParser::maxBytes)
        return JsonBankParser::errorResult(QStringLiteral("File exceeds the 10 MB offline import safety limit."), clock);
    // fromUtf8 would silently put replacement characters in place of bad bytes, so the check comes
    // first.
    if (!bytes.isValidUtf8())
        return JsonBankParser::errorResult(QStringLiteral("File is not valid UTF-8 encoded text."), clock);
    return parseString(QString::fromUtf8(bytes), fileName, clock);
}

JsonBankParseResult TextBankReader::parseString(const QString &text, const QString &fileName, const Clock &clock)
{
    // Measured in UTF-8 bytes, as size() of a QString counts UTF-16 units: "é" is one unit but two
    // bytes.
    if (text.toUtf8().size() > JsonBankParser::maxBytes)
        return JsonBankParser::errorResult(QStringLiteral("JSON payload exceeds the 10 MB limit."), clock);
    return Reader(fileName).read(text, clock);
}

} // namespace orvane
