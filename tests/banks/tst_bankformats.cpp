/*
 * Feeds small files, written as byte strings, to the text and CSV bank readers and to BankFiles,
 * which chooses between the readers. The readers share one result type, JsonBankParseResult, and
 * some messages are the same for both, such as the one for a bank without questions. What differs
 * is how a problem is located: text layout errors give a line, CSV problems give a sheet row, and
 * faults in a question's content give its position. Most checks compare whole lists of errors and
 * warnings, so an extra message fails a test just as a missing one does.
 */
#include "support/testsupport.h"

#include "core/utils/bankfiles.h"
#include "core/utils/csvbankreader.h"
#include "core/utils/textbankreader.h"

using namespace orvane;

namespace {

// Makes the parse results independent of the day the tests run. No case expects 2031, so a year
// taken from the clock instead of the file or its name would be noticed.
class FixedYear final : public Clock {
public:
    [[nodiscard]] QDateTime now() const override { return {QDate(2031, 6, 15), QTime(10, 0)}; }
};
const FixedYear clock2031;

const QString noExplanation1 = QStringLiteral("Question #1 has no explanation (optional, recommended for Study Mode).");

// A question without the fields a case does not care about.
ParsedQuestion question(const QString &id, const QString &text, QMap<QString, QString> options, const QString &answer,
                        const std::optional<QString> &explanation = QStringLiteral("Because."))
{
    ParsedQuestion q;
    q.id = id;
    q.questionText = text;
    q.options = std::move(options);
    q.correctOption = answer;
    // The default text keeps the "has no explanation" warning away from cases that are about
    // something else.
    q.explanation = explanation;
    return q;
}

// Warnings and the question count have defaults, so a row that stops after its errors also states
// that there are no warnings and that no question was kept.
struct Case {
    const char *name;
    QByteArray input;
    QStringList errors;
    QStringList warnings = {};
    int questions = 0;
};

void expectCase(const Case &c, const JsonBankParseResult &r)
{
    SCOPED_TRACE(c.name);
    EXPECT_EQ(r.errors, c.errors);
    EXPECT_EQ(r.warnings, c.warnings);
    // Counts the questions that were kept, not those found: a file with four blocks of which two
    // are faulty gives 2.
    EXPECT_EQ(r.questions.size(), c.questions);
}

} // namespace

TEST(TextBankReader, ReadsHeaderContextAndQuestionBlocks)
{
    // Mixes a byte order mark, CRLF line ends, keys in several letter cases, extra spaces and
    // options written as "a)", "D)", "A." and "B." with no space after it. The passage holds a
    // blank line, which would end a question block, so it runs on until "end passage". The number
    // "12." is dropped from the first stem, while "3.5" must keep its "3.".
    const QByteArray file = "\xEF\xBB\xBF"
                            "Subject:  English Studies \r\n"
                            "YEAR: 2019\r\n"
                            "Class: ss 2\r\n"
                            "Level: WASSCE\r\n"
                            "Duration: 60\r\n"
                            "Instructions: Answer all.\r\n"
                            "\r\n"
                            "Section: Comprehension\r\n"
                            "Topic: Reading\r\n"
                            "Passage: \xE1\xBB\x8C" "ja market is busy.\r\n"
                            "\r\n"
                            "Traders sell \xE1\xBA\xB9wa, yams, and rice.\r\n"
                            "end passage\r\n"
                            "12. What is busy?\r\n"
                            "Choose one.\r\n"
                            "a) The market\r\n"
                            "b) The school\r\n"
                            "c) The road\r\n"
                            "D) The river\r\n"
                            "E) The farm\r\n"
                            "ANSWER: a\r\n"
                            "Explanation: The first line says so.\r\n"
                            "It is busy.\r\n"
                            "Difficulty: easy\r\n"
                            "\r\n"
                            "No Passage\r\n"
                            "Topic:\r\n"
                            "3.5 is what kind of number?\r\n"
                            "A. Whole\r\n"
                            "B.Decimal\r\n"
                            "Answer: B\r\n"
                            "Explanation: It has a fraction part.\r\n";
    const JsonBankParseResult r = TextBankReader::parseBytes(file, "english.txt", clock2031);
    EXPECT_TRUE(r.isValid()) << r.errors.join("\n").toStdString();
    EXPECT_EQ(r.warnings, QStringList{});
    EXPECT_EQ(r.subjectName, "English Studies");
    EXPECT_EQ(r.year, 2019);
    // "WASSCE" and "ss 2" are turned into the stored forms, the level id "senior_waec" and the
    // class "SSS 2".
    EXPECT_EQ(r.examLevelId, "senior_waec");
    EXPECT_EQ(r.classLevel, "SSS 2");
    EXPECT_EQ(r.durationMinutes, 60);
    EXPECT_EQ(r.instructions, "Answer all.");

    // The file gives no ids, so they are made from the position, "q-1" and "q-2". Lines between
    // the numbered stem and the first option belong to the stem, and lines after "Explanation:"
    // extend the explanation, joined with a plain line feed although the file uses CRLF.
    ParsedQuestion first = question("q-1", "What is busy?\nChoose one.",
                                    {{"A", "The market"}, {"B", "The school"}, {"C", "The road"}, {"D", "The river"},
                                     {"E", "The farm"}},
                                    "A", "The first line says so.\nIt is busy.");
    first.section = "Comprehension";
    first.topic = "Reading";
    first.passage = QString::fromUtf8("\u1ECCja market is busy.\n\nTraders sell \u1EB9wa, yams, and rice.");
    first.difficulty = "easy";
    // Difficulty stays unset here: unlike the section, "easy" belonged to the first question
    // alone.
    ParsedQuestion second = question("q-2", "3.5 is what kind of number?", {{"A", "Whole"}, {"B", "Decimal"}}, "B",
                                     "It has a fraction part.");
    second.section = "Comprehension"; // holds until changed; the passage and topic were cleared
    ASSERT_EQ(r.questions.size(), 2);
    EXPECT_EQ(r.questions[0], first);
    EXPECT_EQ(r.questions[1], second);
}

TEST(TextBankReader, ReportsLayoutErrorsByLineAndParserErrorsByPosition)
{
    const QString noOptionLine =
        QStringLiteral("an option line must start with a letter A to E followed by \".\" or \")\".");
    const Case cases[] = {
        {"option line without a letter", "Q\nA. x\nB. y\n(C) z\nAnswer: A\nExplanation: e\n",
         {"Line 4: " + noOptionLine}},
        {"an option line after options is refused", "Q\nA. x\nwrapped text\nAnswer: A\n", {"Line 3: " + noOptionLine}},
        {"letter skipped", "Q\nA. x\nC. y\nAnswer: A\n", {"Line 3: option C is out of order; expected B."}},
        {"first letter not A", "Q\nb) x\n", {"Line 2: option B is out of order; expected A."}},
        {"no answer", "\n\n1. Q\nA. x\nB. y\n", {"Line 3: question has no \"Answer:\" line."}},
        {"passage never closed", "Passage: text\n\n1. Q\nA. x\nB. y\nAnswer: A\n",
         {"Line 1: \"Passage:\" has no matching \"End Passage\"."}},
        {"one option: the parser's own message", "Q\nA. x\nAnswer: A\nExplanation: e\n",
         {"Question #1 must provide between 2 and 5 non-empty options."}},
        {"no stem", "A. x\nB. y\nAnswer: A\n", {"Question #1 is missing non-empty \"question\" text."}},
        {"no explanation is a warning", "Q\nA. x\nB. y\nAnswer: B\n", {}, {noExplanation1}, 1},
        {"blocks are numbered among all blocks, bad ones included",
         "Q1\nA. x\nB. y\nAnswer: A\nExplanation: e\n\nQ2\nA. x\nC. y\nAnswer: A\n\nQ3\nA. x\nB. y\nAnswer: F\n"
         "Explanation: e\n\nQ4\nA. x\nB. y\nAnswer: B\n",
         {"Line 9: option C is out of order; expected B.",
          "Question #3 has invalid \"answer\" (\"F\"). Expected one of A, B."},
         {"Question #4 has no explanation (optional, recommended for Study Mode)."},
         2},
        {"a question may follow the answer without a blank line",
         "Q1\nA. x\nB. y\nAnswer: A\nExplanation: e\nSection: Two\nQ2\nA. x\nB. y\nAnswer: B\nExplanation: f\n", {}, {}, 2},
        {"only blank lines", "\n \n", {"No questions found in the JSON file."}},
    };
    for (const Case &c : cases) expectCase(c, TextBankReader::parseBytes(c.input, "bank.txt", clock2031));

    // 0xC3 opens a two-byte UTF-8 sequence, but a line feed follows. The text reader rejects such
    // a file, whereas the CSV reader falls back to Windows-1252 with a warning.
    EXPECT_EQ(TextBankReader::parseBytes("Q\n\xC3\n", "bank.txt", clock2031).errors,
              QStringList{"File is not valid UTF-8 encoded text."});
    // The question follows the header with no blank line between them, and the last line has no
    // line end. Neither may cost a question or a field.
    const JsonBankParseResult plain = TextBankReader::parseBytes("Duration: forty\nQ\nA. x\nB. y\nAnswer: A\nExplanation: e",
                                                                 "maths_2018.txt", clock2031);
    EXPECT_EQ(plain.durationMinutes, 45) << "a duration that is not a whole number is left out";
    EXPECT_EQ(plain.year, 2018) << "no Year: the file name's year";
    // With neither a level nor a class in the file, the bank is given the junior level.
    EXPECT_EQ(plain.examLevelId, "junior_waec");
}

TEST(CsvBankReader, ReadsSeparatorsQuotingAndMetadataRows)
{
    // Header cells match in any letter case and with spaces around them, and the unknown "Notes"
    // column is ignored without a warning. The row of bare commas is skipped without using up a
    // number, so "Second" becomes q-2.
    const QByteArray comma = "\xEF\xBB\xBF"
                             "#Subject,Yor\xC3\xB9\xC3\xA1 Language\r\n"
                             "#Year,2022\r\n"
                             "#Class,JSS 2\r\n"
                             " question ,A,b,C,ANSWER, Explanation ,Notes\r\n"
                             "\"Pick \"\"one\"\", please\",\"1, 2\",\"line\nbreak\",,b,\"Two\r\nlines\",ignored\r\n"
                             ",,,,,,\r\n"
                             "Second,x,y,z,C,Because.\r\n";
    const JsonBankParseResult r = CsvBankReader::parseBytes(comma, "yoruba.csv", clock2031);
    EXPECT_TRUE(r.isValid()) << r.errors.join("\n").toStdString();
    EXPECT_EQ(r.warnings, QStringList{});
    EXPECT_EQ(r.subjectName, QString::fromUtf8("Yor\u00F9\u00E1 Language"));
    EXPECT_EQ(r.year, 2022);
    EXPECT_EQ(r.classLevel, "JSS 2");
    ASSERT_EQ(r.questions.size(), 2);
    // Doubled quotes become one, the empty C cell is left out of the options, and the answer "b"
    // is raised to "B". Line breaks inside quoted cells stay as written, CRLF included, which
    // differs from the text reader.
    EXPECT_EQ(r.questions[0], question("q-1", "Pick \"one\", please", {{"A", "1, 2"}, {"B", "line\nbreak"}}, "B",
                                       "Two\r\nlines"));
    EXPECT_EQ(r.questions[1], question("q-2", "Second", {{"A", "x"}, {"B", "y"}, {"C", "z"}}, "C"));

    // The same sheet saved with other separators reads the same.
    const QByteArray semicolons = "sep=;\nId;Question;A;B;Answer;Explanation\nk1;Is 1,5 a decimal?;Yes;No;A;Comma.\n";
    // There is no "sep=" line here, so the separator must be worked out from the sheet. The header
    // has five semicolons and no comma; the comma in "1,5" must not mislead the reader or split
    // the cell.
    const QByteArray guessed = "Id;Question;A;B;Answer;Explanation\nk1;Is 1,5 a decimal?;Yes;No;A;Comma.\n";
    const QByteArray tabs = "Id\tQuestion\tA\tB\tAnswer\tExplanation\nk1\tIs 1,5 a decimal?\tYes\tNo\tA\tComma.\n";
    // The id comes from the Id column, in place of the "q-1" that a sheet without that column
    // would get.
    const ParsedQuestion decimal = question("k1", "Is 1,5 a decimal?", {{"A", "Yes"}, {"B", "No"}}, "A", "Comma.");
    for (const QByteArray &sheet : {semicolons, guessed, tabs}) {
        const JsonBankParseResult s = CsvBankReader::parseBytes(sheet, "sheet.csv", clock2031);
        EXPECT_EQ(s.errors, QStringList{}) << sheet.toStdString();
        EXPECT_EQ(s.questions, QList<ParsedQuestion>{decimal}) << sheet.toStdString();
    }
}

TEST(CsvBankReader, ReportsProblemsWithTheirRowAndReadsWindows1252)
{
    // One message covers a missing Answer column, fewer than two option columns and a sheet that
    // has no header row after its metadata.
    const QString header = CsvBankReader::headerError;
    // Sheet rows and question numbers drift apart. In the last case row 1 is metadata, row 2 the
    // header, row 3 is Q1, row 4 is blank, row 5 is Q2 and row 6 is Q3, so the bad answer is
    // question #2 at row 5. Both numbers appear in the message, because the user looks for the row
    // in a spreadsheet.
    const Case cases[] = {
        {"no Answer column", "Question,A,B\nQ,x,y\n", {header}},
        {"one option column", "Question,A,Answer\nQ,x,A\n", {header}},
        {"only metadata", "#Subject,Maths\n", {header}},
        {"quote never closed", "Question,A,B,Answer\n\"Q,x,y,A\n", {"Row 2: a quoted cell has no closing quote."}},
        {"header only", "Question,A,B,Answer\n", {"No questions found in the JSON file."}},
        {"messages gain the sheet's row; blank rows count as rows, not as questions",
         "#Subject,Maths\nQuestion,A,B,Answer\nQ1,x,y,A\n,,,\nQ2,x,y,Z\nQ3,x,,A\n",
         {"Question #2 has invalid \"answer\" (\"Z\"). Expected one of A, B (row 5).",
          "Question #3 must provide between 2 and 5 non-empty options (row 6)."},
         {"Question #1 has no explanation (optional, recommended for Study Mode) (row 3)."},
         1},
    };
    for (const Case &c : cases) expectCase(c, CsvBankReader::parseBytes(c.input, "bank.csv", clock2031));

    // Not UTF-8: Windows-1252, with the warning first.
    const JsonBankParseResult r = CsvBankReader::parseBytes(
        "Question,A,B,Answer,Explanation\nCaf\xE9 \x93menu\x94?,\x80 5,\x9A" "a,A,Price\n", "bank.csv", clock2031);
    EXPECT_EQ(r.errors, QStringList{});
    // The fallback is a warning and not an error, so the bank can still be imported.
    EXPECT_EQ(r.warnings, QStringList{CsvBankReader::notUtf8Warning});
    ASSERT_EQ(r.questions.size(), 1);
    EXPECT_EQ(r.questions[0].questionText, QString::fromUtf8("Caf\u00E9 \u201Cmenu\u201D?"));
    // In Windows-1252, 0x80 is the euro sign and 0x9A is "š". The input literal is split after
    // \x9A because the "a" that follows is a hex digit and would be taken into the escape.
    EXPECT_EQ(r.questions[0].options, (QMap<QString, QString>{{"A", QString::fromUtf8("\u20AC 5")}, {"B", QString::fromUtf8("\u0161a")}}));
}

TEST(BankFiles, PicksTheReaderByEndingAndPastedText)
{
    const QByteArray text = "Q\nA. x\nB. y\nAnswer: A\nExplanation: e\n";
    const QByteArray csv = "Question,A,B,Answer,Explanation\nQ,x,y,A,e\n";
    // The ending is matched in any letter case.
    EXPECT_EQ(BankFiles::parseBytes(text, "bank.TXT", clock2031).questions.size(), 1);
    EXPECT_EQ(BankFiles::parseBytes(csv, "bank.Csv", clock2031).questions.size(), 1);
    // The ending alone decides: a good text bank named .json goes to the JSON reader and fails
    // there, with no second try as text.
    EXPECT_TRUE(BankFiles::parseBytes(text, "bank.json", clock2031).errors.first().startsWith("Invalid JSON syntax: "));

    // Pasted text has no file name, so the first character after any white space decides: "[" or
    // "{" means JSON, and a bracket further on, as in "[x]", does not count.
    EXPECT_EQ(BankFiles::pastedFormat(" \n\t[{}]"), BankFormat::Json);
    EXPECT_EQ(BankFiles::pastedFormat("\n {\"questions\": []}"), BankFormat::Json);
    EXPECT_EQ(BankFiles::pastedFormat("1. What is [x]?"), BankFormat::Text);
    EXPECT_EQ(BankFiles::parsePasted(QString::fromUtf8(text), clock2031).questions.size(), 1);
    // This error about a question comes after the JSON syntax was accepted, which shows that the
    // pasted array reached the JSON reader.
    EXPECT_EQ(BankFiles::parsePasted("  [1]", clock2031).errors, QStringList{"Question #1 is not a JSON object."});
}

TEST(BankFiles, EveryTemplateImportsWithoutErrorOrWarning)
{
    for (const BankFormat format : {BankFormat::Json, BankFormat::Text, BankFormat::Csv}) {
        const QString name = BankFiles::templateFileName(format);
        SCOPED_TRACE(name.toStdString());
        // The template's own file name goes in with its text, so name, ending and content are
        // checked together, as when a user saves the template and imports it.
        const JsonBankParseResult r = BankFiles::parseBytes(BankFiles::sampleTemplate(format).toUtf8(), name, clock2031);
        EXPECT_TRUE(r.isValid());
        EXPECT_EQ(r.errors, QStringList{});
        EXPECT_EQ(r.warnings, QStringList{});
        EXPECT_EQ(r.subjectName, "English Studies");
        EXPECT_EQ(r.year, 2025);
        EXPECT_GE(r.questions.size(), 2);
        // The JSON template is left out of this check, which looks at the last question because
        // that is where the text and CSV samples have their passage.
        if (format != BankFormat::Json) {
            EXPECT_TRUE(r.questions.last().passage) << "shows how a passage is written";
        }
    }
}
