/*
 * Checks how JsonBankParser turns the bytes or text of a question bank into a result, and how
 * JsonReader words syntax errors and builds values. Small helpers assemble JSON text, parse it
 * against a clock fixed in 2031 and compare the outcome. Faults in size, encoding, syntax or
 * question count must stop the parser early with one message and default metadata, while faults in
 * single questions are collected as numbered errors. The nlohmann library is the reference for
 * which texts are valid and what they contain.
 */
#include "support/testsupport.h"

#include "core/utils/jsonbankparser.h"
#include "core/utils/jsonreader.h"

#include <QFile>

#include <functional>

using namespace orvane;

namespace {

// Gives the parser an unchanging current year, so expected years stay the same whenever the tests
// run. The moment is set once and now() returns the same value on each call.
class FixedClock final : public Clock {
public:
    explicit FixedClock(int year) : m_now(QDate(year, 6, 15), QTime(10, 0)) {}
    [[nodiscard]] QDateTime now() const override { return m_now; }

private:
    QDateTime m_now;
};

// No file name or metadata in these tests names 2031, so a result with that year can only have
// come from the clock. With a year such as 2025, a fallback could not be told from a value read
// out of a bank.
const FixedClock clock2031(2031);

JsonBankParseResult parse(const QByteArray &bytes, const QString &fileName = QStringLiteral("bank.json"))
{
    return JsonBankParser::parseBytes(bytes, fileName, clock2031);
}

// A well-formed question object with the given members replaced or added.
QByteArray question(const QByteArray &extra = {})
{
    // The closing brace is left off so that extra members can be appended. An extra member that
    // repeats a name comes later in the text and wins, because the reader keeps the last value.
    // The explanation keeps the missing-explanation warning out of the results.
    QByteArray q = R"({"question": "Pick B", "options": {"A": "a", "B": "b"}, "answer": "B", "explanation": "b")";
    if (!extra.isEmpty()) q += ", " + extra;
    return q + "}";
}

// The default argument is built anew for each call and gives one valid question, so a metadata
// test needs to supply only its metadata. Empty metadata adds no comma, as a leading one would be
// a syntax error.
QByteArray bank(const QByteArray &metadata, const QByteArray &questions = "[" + question() + "]")
{
    return "{" + metadata + (metadata.isEmpty() ? "" : ", ") + R"("questions": )" + questions + "}";
}

// Describes a failure found before any metadata is taken over, so the whole result is checked and
// not just the message. For example, {"subject": "Maths", "questions": []} must come back without
// a subject, though the text names one.
void expectEarlyFailure(const JsonBankParseResult &r, const QString &message)
{
    EXPECT_EQ(r.errors, QStringList{message});
    EXPECT_TRUE(r.questions.isEmpty());
    EXPECT_TRUE(r.warnings.isEmpty());
    EXPECT_EQ(r.examLevelId, "junior_waec");
    EXPECT_EQ(r.classLevel, "JSS 3");
    EXPECT_FALSE(r.subjectName.has_value());
    EXPECT_FALSE(r.instructions.has_value());
    EXPECT_EQ(r.year, 2031) << "an early failure carries the current year, not the file-name year";
    EXPECT_EQ(r.durationMinutes, 45);
    EXPECT_FALSE(r.isValid());
}

} // namespace

TEST(JsonBankParser, EarlyFailuresCarryOneMessageAndDefaultMetadata)
{
    const QString notUtf8 = QStringLiteral("File is not valid UTF-8 encoded text.");
    const QString topLevel =
        QStringLiteral("Top-level JSON must be either an object with \"questions\" or a JSON array of questions.");
    const QString noArray = QStringLiteral("JSON object must contain a \"questions\" array.");
    const QString noQuestions = QStringLiteral("No questions found in the JSON file.");
    // The rows go from the outermost condition inwards. Bytes that are not UTF-8 are reported as
    // such, even where brackets and quotes are in order. Then the top-level value must be an
    // object or an array, and "questions" must be spelt exactly so and hold an array that is not
    // empty.
    const struct {
        QByteArray input;
        QString message;
    } cases[] = {
        {"", "The selected file is empty."},
        {"[\"caf\xC3\"]", notUtf8},             // truncated sequence
        {"[\"\xC0\xAF\"]", notUtf8},            // overlong '/'
        {"[\"\xED\xA0\x80\"]", notUtf8},        // encoded surrogate
        {"[\"\xF4\x90\x80\x80\"]", notUtf8},    // beyond U+10FFFF
        {"[\"\x80\"]", notUtf8},                // lone continuation byte
        {"\"just text\"", topLevel},
        {"42", topLevel},
        {"true", topLevel},
        {"null", topLevel},
        {"{}", noArray},
        {R"({"questions": {"0": {}}})", noArray},
        {R"({"Questions": []})", noArray},
        {R"({"questions": null})", noArray},
        {"[]", noQuestions},
        {R"({"subject": "Maths", "questions": []})", noQuestions},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.input.toStdString());
        expectEarlyFailure(parse(c.input, QStringLiteral("maths_2019.json")), c.message);
    }
}

TEST(JsonBankParser, SizeLimitsCountUtf8Bytes)
{
    const QByteArray valid = bank({});
    // Spaces after the closing brace are legal JSON, so padding raises the size without changing
    // the content. The result is exactly 10 × 1024 × 1024 = 10,485,760 bytes, the largest accepted
    // size; one more space must be refused.
    QByteArray exact = valid + QByteArray(JsonBankParser::maxBytes - valid.size(), ' ');
    ASSERT_EQ(exact.size(), 10'485'760);
    EXPECT_TRUE(parse(exact).isValid());
    expectEarlyFailure(parse(exact + ' '), "File exceeds the 10 MB offline import safety limit.");

    // Under the limit in UTF-16 units, over it in UTF-8 bytes.
    const QString wide = QString::fromUtf8(valid.chopped(1)) + QStringLiteral(", \"x\": \"") +
                         QString(JsonBankParser::maxBytes / 2, QChar(0x00E9)) + QStringLiteral("\"}");
    ASSERT_LT(wide.size(), JsonBankParser::maxBytes);
    expectEarlyFailure(JsonBankParser::parseString(wide, "bank.json", clock2031),
                       "JSON payload exceeds the 10 MB limit.");
}

TEST(JsonBankParser, QuestionCountLimitIsCheckedBeforeAnyQuestion)
{
    QByteArrayList good(2000, question());
    const auto accepted = parse(bank({}, "[" + good.join(',') + "]"));
    EXPECT_TRUE(accepted.isValid());
    EXPECT_EQ(accepted.questions.size(), 2000);

    // 2001 elements that would each be an error if examined: only the count is reported.
    QByteArrayList bad(2001, "0");
    // The input is a bare array, yet expectEarlyFailure demands an empty warning list, so the
    // notice about bare arrays must not appear in a result that fails on its count.
    expectEarlyFailure(parse("[" + bad.join(',') + "]"), "Question count (2001) exceeds the 2000 limit per file.");
}

TEST(JsonBankParser, MetadataRulesAndFallbacks)
{
    // A metadata value that cannot be used is replaced without a warning. The year comes from the
    // metadata if it is a whole number from 1980 to 2100, then from the file name, then from the
    // clock: 1979 with b_2018.json gives 2018, and -2019 with b.json gives 2031. The duration must
    // be a number from 5 to 300, so "60" as text falls back to 45, although "2019" as text is a
    // good year.
    const struct {
        QByteArray metadata;
        QString fileName;
        // An unknown or blank level becomes junior_waec. A class that is not recognised becomes
        // JSS 3 or SSS 3 according to the level, so "jamb" with "Primary 6" gives SSS 3. A
        // recognised class stands on its own: "SS 1" without a level gives SSS 1 beside
        // junior_waec and does not change the level.
        QString level, classLevel;
        // An empty optional means that the bank gave no usable value. Text is trimmed, blank text
        // and null count as absent, and a number or boolean is taken as its text, so 42 becomes
        // "42". Names are matched by exact case, so "Subject" has no effect.
        std::optional<QString> subject;
        int year, duration;
        std::optional<QString> instructions;
    } cases[] = {
        {"", "bank.json", "junior_waec", "JSS 3", {}, 2031, 45, {}},
        {"", "english_2024_final.json", "junior_waec", "JSS 3", {}, 2024, 45, {}},
        {"", "bank_1920x1080.json", "junior_waec", "JSS 3", {}, 1920, 45, {}}, // no range check on the name
        {R"("year": 1980, "durationMinutes": 5)", "b.json", "junior_waec", "JSS 3", {}, 1980, 5, {}},
        {R"("year": 2100, "durationMinutes": 300)", "b.json", "junior_waec", "JSS 3", {}, 2100, 300, {}},
        {R"("year": 1979, "durationMinutes": 4)", "b_2018.json", "junior_waec", "JSS 3", {}, 2018, 45, {}},
        {R"("year": 2101, "durationMinutes": 301)", "b_2018.json", "junior_waec", "JSS 3", {}, 2018, 45, {}},
        {R"("year": 2019.5, "durationMinutes": "60")", "b_2018.json", "junior_waec", "JSS 3", {}, 2018, 45, {}},
        {R"("year": "20x9", "durationMinutes": 60.5)", "b_2018.json", "junior_waec", "JSS 3", {}, 2018, 45, {}},
        {R"("year": "2019")", "b_2018.json", "junior_waec", "JSS 3", {}, 2019, 45, {}},
        {R"("year": "  2019 ", "durationMinutes": null)", "b.json", "junior_waec", "JSS 3", {}, 2019, 45, {}},
        {R"("year": -2019)", "b.json", "junior_waec", "JSS 3", {}, 2031, 45, {}},
        {R"("year": 18446744073709551615)", "b.json", "junior_waec", "JSS 3", {}, 2031, 45, {}},
        {R"("examLevel": "WASSCE")", "b.json", "senior_waec", "SSS 3", {}, 2031, 45, {}},
        {R"("examLevel": "UTME")", "b.json", "jamb_utme", "SSS 3", {}, 2031, 45, {}},
        {R"("examLevel": "Primary")", "b.json", "junior_waec", "JSS 3", {}, 2031, 45, {}},
        {R"("examLevel": "  ")", "b.json", "junior_waec", "JSS 3", {}, 2031, 45, {}},
        {R"("examLevel": "senior")", "b.json", "senior_waec", "SSS 3", {}, 2031, 45, {}},
        {R"("examLevel": "senior", "classLevel": "jss 2")", "b.json", "senior_waec", "JSS 2", {}, 2031, 45, {}},
        {R"("classLevel": "JS2")", "b.json", "junior_waec", "JSS 2", {}, 2031, 45, {}},
        {R"j("classLevel": "Basic 8 (JSS2)")j", "b.json", "junior_waec", "JSS 2", {}, 2031, 45, {}},
        {R"("classLevel": "SS 1")", "b.json", "junior_waec", "SSS 1", {}, 2031, 45, {}},
        {R"("classLevel": "js-3")", "b.json", "junior_waec", "JSS 3", {}, 2031, 45, {}},
        {R"("classLevel": "Primary 6", "examLevel": "jamb")", "b.json", "jamb_utme", "SSS 3", {}, 2031, 45, {}},
        {R"("subject": "  English Studies ", "instructions": " Answer all. ")", "b.json", "junior_waec", "JSS 3",
         "English Studies", 2031, 45, "Answer all."},
        {R"("subject": "   ", "instructions": "")", "b.json", "junior_waec", "JSS 3", {}, 2031, 45, {}},
        {R"("subject": 42, "instructions": true)", "b.json", "junior_waec", "JSS 3", "42", 2031, 45, "true"},
        {R"("subject": null, "schemaVersion": "9", "Subject": "x")", "b.json", "junior_waec", "JSS 3", {}, 2031, 45, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.metadata.toStdString() + " " + c.fileName.toStdString());
        const auto r = parse(bank(c.metadata), c.fileName);
        EXPECT_TRUE(r.isValid()) << r.errors.join(' ').toStdString();
        EXPECT_EQ(r.examLevelId, c.level);
        EXPECT_EQ(r.classLevel, c.classLevel);
        EXPECT_EQ(r.subjectName, c.subject);
        EXPECT_EQ(r.year, c.year);
        EXPECT_EQ(r.durationMinutes, c.duration);
        EXPECT_EQ(r.instructions, c.instructions);
        EXPECT_TRUE(r.warnings.isEmpty());
    }
}

TEST(JsonBankParser, BareArrayTakesDefaultsAndWarnsFirst)
{
    // Only the second question lacks an explanation, which gives the one question warning. The
    // general notice must come before it, and the list comparison checks that order. A bare array
    // has no place for metadata, so the year comes from the file name.
    const auto r = parse("[" + question() + R"(, {"question": "Q2", "options": ["x", "y"], "answer": "A"}])",
                         QStringLiteral("maths_2019.json"));
    EXPECT_TRUE(r.isValid());
    EXPECT_EQ(r.year, 2019);
    EXPECT_EQ(r.examLevelId, "junior_waec");
    EXPECT_EQ(r.classLevel, "JSS 3");
    EXPECT_EQ(r.durationMinutes, 45);
    EXPECT_FALSE(r.subjectName.has_value());
    EXPECT_EQ(r.warnings,
              (QStringList{QString::fromUtf8("Bare question array detected \u2014 please verify Subject, Exam Level, "
                                             "and Year below."),
                           "Question #2 has no explanation (optional, recommended for Study Mode)."}));
}

TEST(JsonBankParser, QuestionRules)
{
    using Options = QMap<QString, QString>;
    const Options ab{{"A", "a"}, {"B", "b"}};
    // Each element is alone in its bank, so the messages say Question #1. A question without
    // enough options reports that and says nothing of its answer. A second name such as
    // "questionText" or "correctOption" is read when the main member is null, but not when it is
    // blank: blank text there is an error.
    const struct {
        QByteArray element;
        QString error; // empty: accepted
        QString text = {};
        // An array takes its letters from the positions, and a blank or null entry leaves a gap
        // without moving the others: ["One", " ", "Three"] gives A and C, so answer "C" still
        // points to Three. Entries after the fifth are ignored. In an object, lower-case letters
        // count as capitals and names outside A to E are dropped. If "a" and "A" both occur, the
        // later text wins, while a later null leaves the earlier one in place.
        Options options = {};
        // The answer is trimmed and put into capitals before it is compared, and the message
        // quotes that form: "yes" is reported as "YES". It must be the letter of an option that
        // was kept, so "b" fails when option B is blank, and neither an index such as 0 nor the
        // option's own text is accepted.
        QString answer = {};
        // The generated id counts from one. A given id is trimmed and may be a number, 17 becoming
        // "17"; a blank one is replaced by the generated id.
        QString id = QStringLiteral("q-1");
    } cases[] = {
        {R"("just text")", "Question #1 is not a JSON object."},
        {"17", "Question #1 is not a JSON object."},
        {"[1, 2]", "Question #1 is not a JSON object."},
        {R"({"question": "  ", "questionText": "Used?", "options": ["a", "b"], "answer": "A"})",
         "Question #1 is missing non-empty \"question\" text."},
        {R"({"options": ["a", "b"], "answer": "A"})", "Question #1 is missing non-empty \"question\" text."},
        {R"({"question": null, "questionText": " Fallback ", "options": ["a", "b"], "answer": "A"})", "",
         "Fallback", ab, "A"},
        {R"({"question": 42, "options": ["a", "b"], "answer": "A"})", "", "42", ab, "A"},
        {R"({"question": "Q", "options": {"a": "One", "B": "  ", "c": "Three"}, "answer": "b"})",
         "Question #1 has invalid \"answer\" (\"B\"). Expected one of A, C."},
        {R"({"question": "Q", "options": {"c": "Three", "a": "One", "F": "x", "AB": "y"}, "answer": " c "})", "",
         "Q", Options{{"A", "One"}, {"C", "Three"}}, "C"},
        {R"({"question": "Q", "options": {"a": "first", "A": "second", "b": "x", "B": null}, "answer": "A"})", "",
         "Q", Options{{"A", "second"}, {"B", "x"}}, "A"},
        {R"({"question": "Q", "options": ["1", "2", "3", "4", "5", "6", "7"], "answer": "E"})", "", "Q",
         Options{{"A", "1"}, {"B", "2"}, {"C", "3"}, {"D", "4"}, {"E", "5"}}, "E"},
        {R"({"question": "Q", "options": ["One", " ", "Three"], "answer": "C"})", "", "Q",
         Options{{"A", "One"}, {"C", "Three"}}, "C"},
        {R"({"question": "Q", "options": [null, "x", 7], "answer": "B"})", "", "Q", Options{{"B", "x"}, {"C", "7"}}, "B"},
        {R"({"question": "Q", "options": ["only"], "answer": "A"})",
         "Question #1 must provide between 2 and 5 non-empty options."},
        {R"({"question": "Q", "options": {"F": "x", "G": "y"}, "answer": "F"})",
         "Question #1 must provide between 2 and 5 non-empty options."},
        {R"({"question": "Q", "options": "A) x B) y", "answer": "A"})",
         "Question #1 must provide between 2 and 5 non-empty options."},
        {R"({"question": "Q", "answer": "A"})", "Question #1 must provide between 2 and 5 non-empty options."},
        {R"({"question": "Q", "options": ["a", "b"]})", "Question #1 has invalid \"answer\" (\"\"). Expected one of A, B."},
        {R"({"question": "Q", "options": ["a", "b"], "answer": 0})",
         "Question #1 has invalid \"answer\" (\"0\"). Expected one of A, B."},
        {R"({"question": "Q", "options": ["a", "b"], "answer": "a."})",
         "Question #1 has invalid \"answer\" (\"A.\"). Expected one of A, B."},
        {R"({"question": "Q", "options": ["yes", "no"], "answer": "yes"})",
         "Question #1 has invalid \"answer\" (\"YES\"). Expected one of A, B."},
        {R"({"question": "Q", "options": ["a", "b"], "answer": null, "correctOption": "b"})", "", "Q", ab, "B"},
        {R"({"question": "Q", "options": ["a", "b"], "answer": " ", "correctOption": "b"})",
         "Question #1 has invalid \"answer\" (\"\"). Expected one of A, B."},
        {R"({"question": "Q", "options": ["a", "b"], "answer": "A", "id": 17})", "", "Q", ab, "A", "17"},
        {R"({"question": "Q", "options": ["a", "b"], "answer": "A", "id": "   "})", "", "Q", ab, "A", "q-1"},
        {R"({"question": "Q", "options": ["a", "b"], "answer": "A", "id": " eng-1 "})", "", "Q", ab, "A", "eng-1"},
        {R"({"question": {"en": "Q"}, "options": ["a", "b"], "answer": "A"})", "", R"({"en":"Q"})", ab, "A"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.element.toStdString());
        const auto r = parse(bank({}, "[" + c.element + "]"));
        if (!c.error.isEmpty()) {
            EXPECT_EQ(r.errors, QStringList{c.error});
            EXPECT_TRUE(r.questions.isEmpty());
            EXPECT_FALSE(r.isValid());
            continue;
        }
        // ASSERT ends the test here if the question was refused after all, because first() must
        // not be called on an empty list.
        ASSERT_EQ(r.questions.size(), 1) << r.errors.join(' ').toStdString();
        const ParsedQuestion &q = r.questions.first();
        EXPECT_EQ(q.questionText, c.text);
        EXPECT_EQ(q.options, c.options);
        EXPECT_EQ(q.options.keys(), c.options.keys()); // ascending letters
        EXPECT_EQ(q.correctOption, c.answer);
        EXPECT_EQ(q.id, c.id);
        EXPECT_TRUE(r.errors.isEmpty());
    }
}

TEST(JsonBankParser, OptionalFieldsWarningsAndNumbering)
{
    // Numbers count positions in the array, refused elements included: with elements 1 and 2
    // refused, the first question kept is q-3. The numbers in messages and in generated ids
    // therefore match.
    const auto r = parse(bank({}, "[" +
                                      QByteArrayList{
                                          R"("a string")",
                                          "3.5",
                                          question(R"("section": " Lexis ", "passage": "  ", "topic": 12, "difficulty": null)"),
                                          R"({"question": "No id", "options": ["a", "b"], "answer": "B", "explanation": "  "})",
                                          R"({"question": "Bad", "options": ["a"], "answer": "A"})",
                                      }
                                          .join(',') +
                                      "]"));
    EXPECT_EQ(r.errors, (QStringList{"Question #1 is not a JSON object.", "Question #2 is not a JSON object.",
                                     "Question #5 must provide between 2 and 5 non-empty options."}));
    // The fourth element's explanation is only spaces and counts as missing. The fifth has none
    // either, but a refused question adds its error and no warning.
    EXPECT_EQ(r.warnings, QStringList{"Question #4 has no explanation (optional, recommended for Study Mode)."});
    ASSERT_EQ(r.questions.size(), 2);
    const ParsedQuestion &third = r.questions[0];
    EXPECT_EQ(third.id, "q-3");
    EXPECT_EQ(third.section, "Lexis");
    EXPECT_FALSE(third.passage.has_value());
    EXPECT_EQ(third.topic, "12");
    EXPECT_FALSE(third.difficulty.has_value());
    EXPECT_EQ(third.explanation, "b");
    EXPECT_EQ(r.questions[1].id, "q-4");
    EXPECT_FALSE(r.questions[1].explanation.has_value());
    EXPECT_FALSE(r.isValid());

    // Ten questions, one faulty: nothing is importable.
    QByteArrayList ten(10, question());
    // Index 6 is the seventh element, hence Question #7 in the message. The other nine are still
    // parsed, so reading does not stop at the first faulty question.
    ten[6] = R"({"question": "Q", "options": ["a", "b"], "answer": "Z"})";
    const auto nine = parse(bank({}, "[" + ten.join(',') + "]"));
    EXPECT_EQ(nine.questions.size(), 9);
    EXPECT_EQ(nine.errors, QStringList{"Question #7 has invalid \"answer\" (\"Z\"). Expected one of A, B."});
    EXPECT_FALSE(nine.isValid());
}

TEST(JsonBankParser, ByteOrderMarkIsIgnored)
{
    const QByteArray text = JsonBankParser::sampleTemplateJson().toUtf8();
    const auto plain = parse(text);
    // Two failed results could also be equal, so the comparisons below prove something only if
    // this one is valid.
    ASSERT_TRUE(plain.isValid());
    EXPECT_EQ(parse("\xEF\xBB\xBF" + text), plain);
    EXPECT_EQ(JsonBankParser::parseString(QChar(0xFEFF) + QString::fromUtf8(text), "bank.json", clock2031), plain);
    // Only one leading mark; a second one is a syntax error like any stray character.
    EXPECT_EQ(parse("\xEF\xBB\xBF\xEF\xBB\xBF[]").errors,
              QStringList{"Invalid JSON syntax: line 1, column 1: expected a value (text in double quotes, a number, "
                          "true, false, null, an object or an array), found a byte-order mark (U+FEFF)"});
}

TEST(JsonBankParser, SyntaxErrorsAreSentencesWithLineAndColumn)
{
    // Lines and columns start at one, and columns count characters, not bytes: in the row with
    // curly quotes, each é takes two bytes, so the quote at column 9 is the eleventh byte. A text
    // that breaks off is reported one place after its last character, so the five characters of
    // "[1, 2" give column 6. An unclosed string is reported at its opening quote and a faulty
    // number at its first character.
    const struct {
        QByteArray text;
        QString message;
    } cases[] = {
        {R"({"subject": "Maths" "year": 2024})",
         "line 1, column 21: expected ',' or '}' after an object member"},
        {"{\n  \"questions\": [\n    {\"id\": 1},\n  ]\n}", "line 4, column 3: expected a value after ','; remove the comma before ']'"},
        {R"({"a": 1,})", "line 1, column 9: expected a member name after ','; remove the comma before '}'"},
        {"[1 2]", "line 1, column 4: expected ',' or ']' after an array element"},
        {R"({"a" 1})", "line 1, column 6: expected ':' after the member name"},
        {"{'a': 1}", "line 1, column 2: expected a member name in double quotes, found '''"},
        {"['a']", "line 1, column 2: found a single quote; JSON text must be written in double quotes (\")"},
        {"[\"\xC3\xA9t\xC3\xA9\", \xE2\x80\x9Cx\xE2\x80\x9D]",
         QString::fromUtf8("line 1, column 9: found the curly quote '\u201C' (U+201C); JSON needs straight double quotes "
                           "(\"), which word processors often replace")},
        {"[True]", "line 1, column 2: unknown word 'True'; text must be written in double quotes, and the only bare "
                   "words JSON allows are true, false and null"},
        {"[1, 2", "line 1, column 6: the text ends before the JSON is complete; expected ',' or ']'"},
        {"{\"a\": \"open", "line 1, column 7: the text that starts here is never closed; a closing '\"' is missing"},
        {"[\"two\nlines\"]", "line 1, column 6: a line break inside text in double quotes must be written as \\n"},
        {R"(["C:\Users"])", "line 1, column 5: unknown escape '\\U'; write a backslash itself as \\\\"},
        {R"(["\u12G4"])", "line 1, column 3: '\\u' must be followed by four hexadecimal digits"},
        {R"(["\ud800x"])", "line 1, column 3: the escape \\uD800 must be followed by a second escape from \\uDC00 to \\uDFFF"},
        {R"(["\udc00"])", "line 1, column 3: the escape \\uDC00 is the second half of a surrogate pair and cannot stand alone"},
        {"[01]", "line 1, column 2: invalid number '01'; a number cannot start with 0 followed by more digits"},
        {"[1.]", "line 1, column 2: invalid number '1.'; a digit must follow the decimal point"},
        {"[-]", "line 1, column 2: invalid number '-'; a digit must follow '-'"},
        {"[1e400]", "line 1, column 2: the number '1e400' is too large"},
        {R"({"a": 1} {"b": 2})", "line 1, column 10: found '{' after the end of the JSON value"},
        {"   ", "line 1, column 4: expected a JSON value, but the text is empty"},
        {"[1,\t\x01]", "line 1, column 5: expected a value (text in double quotes, a number, true, false, null, an "
                       "object or an array), found the control character U+0001"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(parse(c.text).errors, QStringList{QStringLiteral("Invalid JSON syntax: ") + c.message});
        // The reader refuses exactly what the library refuses.
        EXPECT_FALSE(nlohmann::ordered_json::accept(c.text.toStdString()));
    }

    // Stricter than the library, which stops at a NUL byte: nothing may follow the value.
    EXPECT_EQ(parse(QByteArray("[1]\0{\"questions\": 1}", 20)).errors,
              QStringList{"Invalid JSON syntax: line 1, column 4: found the control character U+0000 after the end "
                          "of the JSON value"});

    // Tricky but valid texts parse, and the problem finder agrees with the library.
    for (const char *valid : {"[1e-400]", "[-0, 0.5e+3, 1E2]", R"(["\ud83d\ude00 \/ \u00e9"])", "[\"\x7F\"]",
                              " \r\n\t[ ]", R"({"a": {"b": [[], {}]}})"}) {
        SCOPED_TRACE(valid);
        EXPECT_FALSE(JsonReader::read(valid).error.has_value());
        EXPECT_FALSE(JsonReader::describeProblem(valid).has_value());
    }
}

// Plain texts take a quicker reading than the library's; whichever reading a text gets, the
// value is the library's own, down to the kind of every number.
TEST(JsonBankParser, ReaderValuesAreTheLibrarysOwn)
{
    using Json = nlohmann::ordered_json;
    // Writes the structure of a value as text, for example array(0:number+) for [7]. type_name()
    // says "number" for each numeric kind, so a plus marks the unsigned ones. That matters for -0,
    // which the library stores as a signed zero: dump() prints it like 0, and only the missing
    // plus tells them apart. The lambda captures shape by reference because it calls itself
    // through it.
    const std::function<std::string(const Json &)> shape = [&shape](const Json &v) {
        std::string out = v.type_name();
        if (v.is_number_unsigned()) out += "+";
        if (v.is_structured())
            for (const auto &item : v.items()) out += "(" + item.key() + ":" + shape(item.value()) + ")";
        return out;
    };
    for (const char *text :
         {R"({"questions": [{"id": "q-1", "passage": "Line one.\nLine \"two\"\t\\ / \/", "n": 3}], "year": 2025})",
          "\xEF\xBB\xBF{\"a\": [true, false, null, {}, [], \"\"]}",
          R"(["\u00e9 \u20AC \ud83d\ude00 \u0000 \b\f\r"])",
          "[\"\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80 \xED\x9F\xBF \x7F\"]",
          "[0, -0, 7, -7, 9223372036854775807, -9223372036854775808, 18446744073709551615]",
          "[18446744073709551616, -9223372036854775809, 1.5, -2.5E-3, 1e3, 0.0]",
          " \r\n\t{ \"a\" : { \"b\" : [ [ ] , { } ] } , \"c\" :1 } \n"}) {
        SCOPED_TRACE(text);
        const JsonReadResult read = JsonReader::read(text);
        ASSERT_FALSE(read.error.has_value()) << read.error->toStdString();
        const Json library = Json::parse(text);
        EXPECT_EQ(read.value.dump(), library.dump());
        EXPECT_EQ(shape(read.value), shape(library));
    }
    // What the library refuses is refused, whichever reading saw it first.
    for (const char *text : {R"(["\udc00"])", R"(["\ud83d x"])", "[\"\xED\xA0\x80\"]", "[\"\xC0\xAF\"]",
                             "[01]", "[1.]", "[tru]", "[\"a\tb\"]", "{\"a\": 1,}", "[1] x"}) {
        SCOPED_TRACE(text);
        EXPECT_TRUE(JsonReader::read(text).error.has_value());
        EXPECT_FALSE(Json::accept(text));
    }
}

TEST(JsonBankParser, HostileInputEndsInAnErrorResult)
{
    const QString tooDeep = QStringLiteral("objects and arrays are nested more than 100 levels deep");
    // 100 levels are fine; the 101st opening bracket is refused.
    const std::string hundred = std::string(100, '[') + std::string(100, ']');
    EXPECT_FALSE(JsonReader::read(hundred).error.has_value());
    EXPECT_EQ(JsonReader::read("[" + hundred + "]").error, "line 1, column 101: " + tooDeep);

    // The text is as long as the size limit allows, so the size check lets it through and the
    // depth check must stop it. Without a depth limit, a recursive reader could run out of stack.
    const QByteArray brackets(JsonBankParser::maxBytes, '[');
    expectEarlyFailure(parse(brackets), "Invalid JSON syntax: line 1, column 101: " + tooDeep);
    // The outer object is level 1 and takes 14 characters up to its first value. Each inner {"a":
    // adds a level and five characters, so level 101 is the hundredth inner brace, at column 14 +
    // 99 × 5 + 1 = 510. The loop stops just below the size limit, which leaves the depth as the
    // cause of the failure.
    QByteArray members = "{\"questions\": ";
    while (members.size() < JsonBankParser::maxBytes - 10) members += "{\"a\":";
    expectEarlyFailure(parse(members), "Invalid JSON syntax: line 1, column 510: " + tooDeep);

    // A repeated name keeps its first place and takes its last value, in small objects and
    // in large ones (which are indexed by name while they are read).
    EXPECT_EQ(JsonReader::read(R"({"a": 1, "b": 2, "a": 3})").value.dump(), R"({"a":3,"b":2})");
    // The text is left open so that each use can add its own ending. It holds "questions": 5 and
    // k0 to k39, 41 members in all.
    QByteArray wide = R"({"questions": 5)";
    for (int i = 0; i < 40; ++i) wide += ",\"k" + QByteArray::number(i) + "\":0";
    // The first "questions" is a number and would fail alone, as the last check of this test
    // shows. The later array replaces it, and the bank becomes valid.
    const auto last = parse(wide + ", \"questions\": [" + question() + "], \"k3\": 1}");
    EXPECT_TRUE(last.isValid());
    const auto read = JsonReader::read((wide + ", \"k3\": 1, \"questions\": []}").toStdString());
    // Repeating k3 and "questions" adds no members, so the count stays 41. Although its final
    // value came last in the text, "questions" is still first.
    ASSERT_EQ(read.value.size(), 41u);
    EXPECT_EQ(read.value.begin().key(), "questions");
    EXPECT_EQ(read.value.begin().value(), nlohmann::ordered_json::array());
    EXPECT_EQ(read.value["k3"], 1);
    expectEarlyFailure(parse(wide + "}"), "JSON object must contain a \"questions\" array.");
}

TEST(JsonBankParser, TemplateIsTheDocumentedExampleAndParsesCleanly)
{
    // The template is compared character for character, so spacing and member order count too. In
    // a raw string the backslashes before the inner quotes stay in the text, as JSON needs them.
    const QString expected = QString::fromUtf8(R"({
  "schemaVersion": "1.0",
  "examLevel": "junior_waec",
  "classLevel": "JSS 3",
  "subject": "English Studies",
  "year": 2025,
  "durationMinutes": 45,
  "instructions": "Answer all questions. Choose the option that best answers each question.",
  "questions": [
    {
      "id": "eng-2025-001",
      "section": "Lexis and Structure",
      "passage": null,
      "question": "Choose the option that is nearest in meaning to the word \"diligent\":",
      "options": {
        "A": "Lazy",
        "B": "Hardworking",
        "C": "Careless",
        "D": "Forgetful"
      },
      "answer": "B",
      "explanation": "Someone who is diligent works steadily and carefully, which means hardworking.",
      "topic": "Synonyms",
      "difficulty": "easy"
    },
    {
      "id": "eng-2025-002",
      "section": "Grammar",
      "passage": null,
      "question": "Neither Tunde nor his friends ____ present at the assembly yesterday.",
      "options": {
        "A": "was",
        "B": "is",
        "C": "were",
        "D": "are"
      },
      "answer": "C",
      "explanation": "With \"neither...nor\", the verb agrees with the nearer subject (\"his friends\", plural) and matches past time (\"yesterday\"), so \"were\" is correct.",
      "topic": "Concord",
      "difficulty": "medium"
    }
  ]
})");
    EXPECT_EQ(JsonBankParser::sampleTemplateJson(), expected);

    const auto r = JsonBankParser::parseString(JsonBankParser::sampleTemplateJson(), "pasted_bank.json", clock2031);
    EXPECT_TRUE(r.isValid());
    EXPECT_EQ(r.examLevelId, "junior_waec");
    EXPECT_EQ(r.classLevel, "JSS 3");
    EXPECT_EQ(r.subjectName, "English Studies");
    EXPECT_EQ(r.year, 2025);
    EXPECT_EQ(r.durationMinutes, 45);
    EXPECT_TRUE(r.warnings.isEmpty());
    ASSERT_EQ(r.questions.size(), 2);
    EXPECT_EQ(r.questions[1].options.value("C"), "were");
    EXPECT_EQ(r.questions[1].correctOption, "C");
    EXPECT_FALSE(r.questions[0].passage.has_value());
}

TEST(JsonBankParser, BundledSamplesAreCleanJuniorBanks)
{
    const struct {
        const char *file;
        const char *subject;
        int year;
    } samples[] = {
        {"junior_waec_english_2025.json", "English Studies", 2025},
        {"junior_waec_english_2024.json", "English Studies", 2024},
        {"junior_waec_mathematics_2025.json", "Mathematics", 2025},
        {"junior_waec_basic_science_2025.json", "Basic Science", 2025},
    };
    for (const auto &s : samples) {
        SCOPED_TRACE(s.file);
        // The samples are Qt resources, so they are read from data built into the program and open
        // only if that data is linked into the test.
        QFile file(QStringLiteral(":/assets/samples/") + QLatin1String(s.file));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const auto r = JsonBankParser::parseBytes(file.readAll(), QLatin1String(s.file), clock2031);
        EXPECT_TRUE(r.errors.isEmpty()) << r.errors.join('\n').toStdString();
        // An empty list also means that each question has an explanation, since a missing one
        // would be listed here.
        EXPECT_TRUE(r.warnings.isEmpty()) << r.warnings.join('\n').toStdString();
        EXPECT_GE(r.questions.size(), 30);
        EXPECT_EQ(r.examLevelId, "junior_waec");
        EXPECT_EQ(r.classLevel, "JSS 3");
        EXPECT_EQ(r.subjectName, QLatin1String(s.subject));
        EXPECT_EQ(r.year, s.year);
        EXPECT_TRUE(r.instructions.has_value());
        for (const auto &q : r.questions) {
            EXPECT_TRUE(q.topic.has_value()) << q.id.toStdString();
            EXPECT_TRUE(q.section.has_value()) << q.id.toStdString();
        }
    }
}
