/*
 * Turns bank text, or a JSON document already built, into normalised metadata, accepted questions,
 * warnings and errors. Bytes and strings pass their size checks, are read as JSON and meet in
 * parseDocument, which other formats can call directly. A fault in the document as a whole gives a
 * result holding just that error. A fault in one question is added to the list and the remaining
 * questions are still examined, so the user sees all refused questions at once. No state is kept
 * between calls.
 */
#include "jsonbankparser.h"

#include "core/constants/nigeriancurriculum.h"
#include "core/utils/jsonreader.h"

#include <QRegularExpression>

#include <string_view>

namespace orvane {

namespace {

using Json = nlohmann::ordered_json;

const QString bareArrayWarning =
    QString::fromUtf8("Bare question array detected \u2014 please verify Subject, Exam Level, and Year below.");
// Fixes which letters are accepted, and also which letter each position of an options array
// receives.
const QStringList optionLetters{"A", "B", "C", "D", "E"};

// The member of an object, or nullptr; a JSON null counts as missing.
const Json *member(const Json &object, const char *name)
{
    // The value must already be known to be an object: get_ptr gives null for any other kind, and
    // the result is dereferenced at once.
    const auto &members = *object.get_ptr<const Json::object_t *>();
    for (const auto &[key, value] : members)
        if (key == name) return value.is_null() ? nullptr : &value;
    return nullptr;
}

// The natural text of a value: a string as is, numbers in decimal, true/false as words,
// objects and arrays as compact JSON; nothing for null or a missing value.
std::optional<QString> textForm(const Json *value)
{
    if (!value) return std::nullopt;
    switch (value->type()) {
    case Json::value_t::null:
        return std::nullopt;
    case Json::value_t::string: {
        const auto &s = *value->get_ptr<const Json::string_t *>();
        // Passing the length keeps text after an embedded null character.
        return QString::fromUtf8(s.data(), qsizetype(s.size()));
    }
    case Json::value_t::boolean:
        return value->get<bool>() ? QStringLiteral("true") : QStringLiteral("false");
    case Json::value_t::number_integer:
        return QString::number(value->get<Json::number_integer_t>());
    case Json::value_t::number_unsigned:
        return QString::number(value->get<Json::number_unsigned_t>());
    // Floating-point numbers also end here, so an option written as 2.5 becomes the text "2.5".
    default:
        return QString::fromStdString(value->dump());
    }
}

// Trimmed text, or nothing when missing, null or blank.
std::optional<QString> trimmedText(const Json *value)
{
    // Blank text is turned into "nothing" here, so callers need a single test for missing, null,
    // empty and whitespace-only values.
    auto text = textForm(value);
    if (!text) return std::nullopt;
    QString trimmed = text->trimmed();
    if (trimmed.isEmpty()) return std::nullopt;
    return trimmed;
}

// A year from 1980 to 2100: a JSON integer, or a string holding one.
std::optional<int> yearValue(const Json *value)
{
    if (!value) return std::nullopt;
    qint64 year = 0;
    if (value->is_number_integer()) {
        // The library stores non-negative integers it parses as unsigned, so ordinary years take
        // this branch. The upper bound is tested before the cast so that a huge number cannot
        // change its value on the way to qint64.
        if (value->is_number_unsigned()) {
            const auto u = value->get<Json::number_unsigned_t>();
            if (u > 2100) return std::nullopt;
            year = qint64(u);
        } else {
            year = value->get<Json::number_integer_t>();
        }
    } else if (value->is_string()) {
        bool ok = false;
        // The whole string must be a number: " 2024 " is accepted, while "2024/25" gives nothing
        // and the caller keeps its fallback year.
        year = QString::fromStdString(value->get<std::string>()).trimmed().toLongLong(&ok);
        if (!ok) return std::nullopt;
    } else {
        return std::nullopt;
    }
    if (year < 1980 || year > 2100) return std::nullopt;
    return int(year);
}

// A duration from 5 to 300 minutes, given as a JSON integer only.
std::optional<int> durationValue(const Json *value)
{
    // The string "45" and the number 45.0 are both refused. A value out of range is not clamped
    // either: 301 gives nothing, and parseDocument then uses 45.
    if (!value || !value->is_number_integer()) return std::nullopt;
    if (value->is_number_unsigned()) {
        const auto u = value->get<Json::number_unsigned_t>();
        return u >= 5 && u <= 300 ? std::optional<int>(int(u)) : std::nullopt;
    }
    const auto i = value->get<Json::number_integer_t>();
    return i >= 5 && i <= 300 ? std::optional<int>(int(i)) : std::nullopt;
}

// Object form: letters taken in file order, later non-empty values win; array form: the
// first five elements, each keeping the letter of its position.
QMap<QString, QString> readOptions(const Json *value)
{
    QMap<QString, QString> options;
    if (!value) return options;
    if (value->is_object()) {
        for (const auto &[key, text] : *value->get_ptr<const Json::object_t *>()) {
            // Keys are compared trimmed and in upper case, so " b" and "B" are the same option;
            // keys outside A to E are skipped without a message.
            const QString letter = QString::fromUtf8(key.data(), qsizetype(key.size())).trimmed().toUpper();
            if (!optionLetters.contains(letter)) continue;
            // A blank value is never inserted, so it cannot wipe out an earlier one: {"A": "x",
            // "a": " "} keeps "x", while {"A": "x", "a": "y"} ends with "y".
            if (auto t = trimmedText(&text)) options.insert(letter, *t);
        }
    } else if (value->is_array()) {
        const auto &items = *value->get_ptr<const Json::array_t *>();
        // A blank element leaves a gap instead of shifting the rest: ["x", "", "z"] gives A and C,
        // so an answer of C still means the third element.
        for (std::size_t i = 0; i < items.size() && i < std::size_t(optionLetters.size()); ++i)
            if (auto t = trimmedText(&items[i])) options.insert(optionLetters[qsizetype(i)], *t);
    }
    return options;
}

// The questions of one comprehension passage repeat its text: they share one copy of it.
struct LastPassage {
    // Points into the JSON document, not to a copy, so the document must stay alive and unchanged
    // while questions are examined.
    const Json::string_t *source = nullptr;
    std::optional<QString> text;
};

// One element of the question array: a question, or the reason it is refused.
void examineQuestion(const Json &element, int n, JsonBankParseResult &result, LastPassage &lastPassage)
{
    // Each refusal returns at once, so a bad element yields one error and no question. The number
    // n is the position in the array counted from 1, and it stays in step with the file even when
    // earlier elements were refused.
    if (!element.is_object()) {
        result.errors << QStringLiteral("Question #%1 is not a JSON object.").arg(n);
        return;
    }
    const Json *questionValue = member(element, "question");
    // The second name is tried only when the first is missing or null. A "question" that is
    // present but blank is refused even if "questionText" holds text.
    if (!questionValue) questionValue = member(element, "questionText");
    const auto questionText = trimmedText(questionValue);
    if (!questionText) {
        result.errors << QStringLiteral("Question #%1 is missing non-empty \"question\" text.").arg(n);
        return;
    }
    QMap<QString, QString> options = readOptions(member(element, "options"));
    // Blank options were dropped while reading, so {"A": "x", "B": " "} counts as one option and
    // is refused.
    if (options.size() < 2 || options.size() > 5) {
        result.errors << QStringLiteral("Question #%1 must provide between 2 and 5 non-empty options.").arg(n);
        return;
    }
    const Json *answerValue = member(element, "answer");
    if (!answerValue) answerValue = member(element, "correctOption");
    // The answer must be an option's letter, in either case: "b" matches B, but the option's full
    // text or the number 2 does not.
    const QString answer = textForm(answerValue).value_or(QString()).trimmed().toUpper();
    if (answer.isEmpty() || !options.contains(answer)) {
        // All three values go into a single arg call, so a % sequence in the file's answer is not
        // taken for a placeholder. The letters are listed in order because QMap sorts its keys.
        result.errors << QStringLiteral("Question #%1 has invalid \"answer\" (\"%2\"). Expected one of %3.")
                             .arg(QString::number(n), answer, options.keys().join(QStringLiteral(", ")));
        return;
    }
    ParsedQuestion q;
    // Without an id, the seventh element becomes "q-7". Repeated ids are not looked for here.
    q.id = trimmedText(member(element, "id")).value_or(QStringLiteral("q-%1").arg(n));
    q.section = trimmedText(member(element, "section"));
    const Json *passage = member(element, "passage");
    // Null when the passage is missing or is not a string; only string passages take part in the
    // sharing.
    const auto *source = passage ? passage->get_ptr<const Json::string_t *>() : nullptr;
    // The raw strings are compared, before trimming. On a match the QString is assigned, which
    // shares its data instead of decoding and storing the passage again.
    if (source && lastPassage.source && *source == *lastPassage.source) {
        q.passage = lastPassage.text;
    } else {
        q.passage = trimmedText(passage);
        // Only the latest string passage is remembered: the order P, Q, P decodes P twice. A
        // question without a passage leaves it in place, so P, none, P still shares.
        if (source) lastPassage = {source, q.passage};
    }
    q.questionText = *questionText;
    q.options = std::move(options);
    q.correctOption = answer;
    q.explanation = trimmedText(member(element, "explanation"));
    q.topic = trimmedText(member(element, "topic"));
    q.difficulty = trimmedText(member(element, "difficulty"));
    // A missing explanation only warns; the question is still accepted and the bank stays
    // importable.
    if (!q.explanation)
        result.warnings << QStringLiteral("Question #%1 has no explanation (optional, recommended for Study Mode).").arg(n);
    result.questions.append(std::move(q));
}

// Both text entry points come through here; a syntax error becomes the only error of the result.
JsonBankParseResult parseUtf8(std::string_view utf8, const QString &fileName, const Clock &clock)
{
    JsonReadResult read = JsonReader::read(utf8);
    if (read.error)
        return JsonBankParser::errorResult(QStringLiteral("Invalid JSON syntax: ") + *read.error, clock);
    return JsonBankParser::parseDocument(read.value, fileName, clock);
}

} // namespace

JsonBankParseResult JsonBankParser::parseDocument(const nlohmann::ordered_json &root, const QString &fileName,
                                                  const Clock &clock)
{
    JsonBankParseResult result;
    // Set before the document is looked at, so it stands unless the file gives a usable year. For
    // bank_2019.json, a "year" of 2023 wins, while 1850 is out of range and leaves 2019.
    result.year = JsonBankParser::fallbackYear(fileName, clock);
    const Json *questions = nullptr;
    if (root.is_array()) {
        // A bare array carries no metadata, so apart from the year the defaults of
        // JsonBankParseResult remain, and the warning asks the user to check them.
        result.warnings << bareArrayWarning;
        questions = &root;
    } else if (root.is_object()) {
        questions = member(root, "questions");
        if (!questions || !questions->is_array())
            return JsonBankParser::errorResult(QStringLiteral("JSON object must contain a \"questions\" array."), clock);
        // The exam level must be settled before the class level, whose default depends on it. That
        // is also why a missing classLevel still goes through normalizeClassLevel: the struct's
        // own "JSS 3" would be wrong for other levels.
        if (auto level = trimmedText(member(root, "examLevel"))) result.examLevelId = normalizeExamLevelId(*level);
        if (auto classLevel = trimmedText(member(root, "classLevel")))
            result.classLevel = JsonBankParser::normalizeClassLevel(*classLevel, result.examLevelId);
        else
            result.classLevel = JsonBankParser::normalizeClassLevel(QString(), result.examLevelId);
        result.subjectName = trimmedText(member(root, "subject"));
        if (auto year = yearValue(member(root, "year"))) result.year = *year;
        result.durationMinutes = durationValue(member(root, "durationMinutes")).value_or(45);
        result.instructions = trimmedText(member(root, "instructions"));
    } else {
        return JsonBankParser::errorResult(
            QStringLiteral("Top-level JSON must be either an object with \"questions\" or a JSON array of questions."),
            clock);
    }

    // Both ways of reaching this line have checked that questions is an array, so get_ptr is not
    // null.
    const auto &elements = *questions->get_ptr<const Json::array_t *>();
    if (elements.empty()) return JsonBankParser::errorResult(QStringLiteral("No questions found in the JSON file."), clock);
    // Counted before any question is examined: 2000 elements pass, and 2001 refuse the whole file,
    // not just the surplus.
    if (elements.size() > std::size_t(JsonBankParser::maxQuestions))
        return JsonBankParser::errorResult(QStringLiteral("Question count (%1) exceeds the %2 limit per file.")
                                               .arg(qulonglong(elements.size()))
                                               .arg(JsonBankParser::maxQuestions),
                                           clock);
    result.questions.reserve(qsizetype(elements.size()));
    int n = 0;
    LastPassage lastPassage;
    // Elements are taken in file order, which the message numbers, the default ids and the passage
    // sharing depend on.
    for (const Json &element : elements) examineQuestion(element, ++n, result, lastPassage);
    return result;
}

JsonBankParseResult JsonBankParser::errorResult(const QString &message, const Clock &clock)
{
    // A fresh result, so metadata or warnings gathered before the failure are not carried over.
    JsonBankParseResult result;
    result.year = clock.now().date().year();
    result.errors << message;
    return result;
}

int JsonBankParser::fallbackYear(const QString &fileName, const Clock &clock)
{
    // Local: the parser runs on the UI thread and on the database worker.
    const QRegularExpression pattern(QStringLiteral("(19\\d{2}|20\\d{2})"));
    // Without the Unicode option \d matches ASCII digits only, so a captured year always converts
    // to a number.
    const auto match = pattern.match(fileName);
    if (match.hasMatch()) return match.captured(1).toInt();
    return clock.now().date().year();
}

QString JsonBankParser::normalizeClassLevel(const QString &text, const QString &examLevelId)
{
    // Upper-casing and removing spaces lets one pair of spellings cover many: "Basic 8 (jss 2)"
    // becomes "BASIC8(JSS2)", which contains "JSS2".
    QString compact;
    compact.reserve(text.size());
    for (const QChar c : text.toUpper())
        if (!c.isSpace()) compact.append(c);
    struct Test {
        const char *full, *shortForm, *level;
    };
    // In this order: the first that holds decides.
    static constexpr Test tests[] = {
        {"JSS1", "JS1", "JSS 1"}, {"JSS2", "JS2", "JSS 2"}, {"JSS3", "JS3", "JSS 3"},
        {"SSS1", "SS1", "SSS 1"}, {"SSS2", "SS2", "SSS 2"}, {"SSS3", "SS3", "SSS 3"},
    };
    // The junior rows must stay ahead of the senior ones: "JSS2" also contains "SS2", so testing
    // the senior rows first would turn JSS 2 into SSS 2.
    for (const Test &t : tests)
        if (compact.contains(QLatin1String(t.full)) || compact.contains(QLatin1String(t.shortForm)))
            return QString::fromLatin1(t.level);
    return examLevelId == NigerianCurriculum::juniorWaec ? QStringLiteral("JSS 3") : QStringLiteral("SSS 3");
}

JsonBankParseResult JsonBankParser::parseBytes(const QByteArray &bytes, const QString &fileName, const Clock &clock)
{
    if (bytes.isEmpty()) return errorResult(QStringLiteral("The selected file is empty."), clock);
    // The size is checked before the encoding and the parsing, so an oversized file costs neither.
    if (bytes.size() > maxBytes)
        return errorResult(QStringLiteral("File exceeds the 10 MB offline import safety limit."), clock);
    // Other encodings are refused here, whereas CsvBankReader falls back to Windows-1252.
    if (!bytes.isValidUtf8()) return errorResult(QStringLiteral("File is not valid UTF-8 encoded text."), clock);
    // Valid UTF-8 decodes and re-encodes to the same bytes, so parse them as they are.
    return parseUtf8(std::string_view(bytes.constData(), std::size_t(bytes.size())), fileName, clock);
}

JsonBankParseResult JsonBankParser::parseString(const QString &text, const QString &fileName, const Clock &clock)
{
    const QByteArray utf8 = text.toUtf8();
    // The limit counts UTF-8 bytes, not characters, so text with many accented letters reaches it
    // at a shorter length.
    if (utf8.size() > maxBytes) return errorResult(QStringLiteral("JSON payload exceeds the 10 MB limit."), clock);
    // The view borrows from the local array, which lives until the parse has returned.
    return parseUtf8(std::string_view(utf8.constData(), std::size_t(utf8.size())), fileName, clock);
}

QString JsonBankParser::sampleTemplateJson()
{
    auto question = [](const char *id, const char *section, const char *text, std::initializer_list<const char *> options,
                       const char *answer, const char *explanation, const char *topic, const char *difficulty) {
        Json q = Json::object();
        q["id"] = id;
        q["section"] = section;
        // Written as null so that the example shows the key; when read back, null counts as
        // missing.
        q["passage"] = nullptr;
        q["question"] = text;
        Json o = Json::object();
        auto letter = optionLetters.begin();
        // Options receive letters in the order given, starting at A. There are only five letters,
        // so a longer list would run past the end.
        for (const char *option : options) o[(letter++)->toStdString()] = option;
        q["options"] = std::move(o);
        q["answer"] = answer;
        q["explanation"] = explanation;
        q["topic"] = topic;
        q["difficulty"] = difficulty;
        return q;
    };
    // The ordered JSON type writes keys in the order they are set, so the order of these
    // statements is the order the user sees.
    Json doc = Json::object();
    doc["schemaVersion"] = "1.0";
    doc["examLevel"] = "junior_waec";
    doc["classLevel"] = "JSS 3";
    doc["subject"] = "English Studies";
    doc["year"] = 2025;
    doc["durationMinutes"] = 45;
    doc["instructions"] = "Answer all questions. Choose the option that best answers each question.";
    doc["questions"] = Json::array({
        question("eng-2025-001", "Lexis and Structure",
                 "Choose the option that is nearest in meaning to the word \"diligent\":",
                 {"Lazy", "Hardworking", "Careless", "Forgetful"}, "B",
                 "Someone who is diligent works steadily and carefully, which means hardworking.", "Synonyms", "easy"),
        question("eng-2025-002", "Grammar", "Neither Tunde nor his friends ____ present at the assembly yesterday.",
                 {"was", "is", "were", "are"}, "C",
                 "With \"neither...nor\", the verb agrees with the nearer subject (\"his friends\", plural) and "
                 "matches past time (\"yesterday\"), so \"were\" is correct.",
                 "Concord", "medium"),
    });
    return QString::fromStdString(doc.dump(2));
}

} // namespace orvane
