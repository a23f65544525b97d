/*
 * Checks that a question bank keeps its content when it is stored, read back, exported, parsed
 * again and stored once more. A single awkward fixture feeds both tests. The first sends it
 * through AdminRepository on a temporary database and through BankFiles in JSON, text and CSV, so
 * a loss in the store, a writer or a reader shows up as a field that differs. The second alters
 * the fixture until plain text can no longer hold it, and also asks the repository for a bank that
 * does not exist.
 */
#include "support/testsupport.h"

#include "core/database/usererror.h"
#include "core/utils/bankfiles.h"
#include "features/admin/data/adminrepository.h"

using namespace orvane;
using orvane::test::await;

namespace {

// Leaves section, topic, passage, explanation and difficulty unset, so a field that turns up after
// a round trip without being set by the caller was leaked from a neighbouring question.
ParsedQuestion q(const QString &id, const QString &text, QMap<QString, QString> options, const QString &answer)
{
    ParsedQuestion question;
    question.id = id;
    question.questionText = text;
    question.options = std::move(options);
    question.correctOption = answer;
    return question;
}

// Passages shared and changed, five options, Nigerian letters, commas, quotes, line breaks,
// fields left out in the middle of a run.
JsonBankParseResult awkwardBank()
{
    JsonBankParseResult bank;
    bank.examLevelId = "senior_waec";
    bank.classLevel = "SSS 2";
    // The comma and the quotes force quoting in CSV, and they must vanish from the file name built
    // from this subject.
    bank.subjectName = QString::fromUtf8("Yor\u00F9b\u00E1, \"Oral\" Studies");
    bank.year = 2023;
    bank.durationMinutes = 90;
    bank.instructions = "Answer all questions, please.";
    const QString passage = QString::fromUtf8("\u1ECCm\u1ECD \u1E63\u00E9 w\u00E1, she said, \"come home\".\n\n"
                                              "Second paragraph, after a blank line.");
    ParsedQuestion a = q("yor-1", "Who spoke?\nRead the line again.",
                         {{"A", QString::fromUtf8("\u1EB8gb\u1ECDn")}, {"B", "Ada, \"the elder\""}, {"C", "Tunde"},
                          {"D", "Nobody"}, {"E", "All of them"}},
                         "E");
    a.section = "Comprehension";
    a.topic = "Reading, aloud";
    a.passage = passage;
    a.explanation = "Line one.\nLine two, with \"quotes\".";
    a.difficulty = "hard";
    // Follows a question that has a topic. Text files carry a topic forward until it changes, so
    // the exported text has to clear it here or this question would inherit "Reading, aloud".
    ParsedQuestion b = q("yor-2", "What came \"home\"?", {{"A", "x"}, {"B", "y"}}, "A");
    b.section = "Comprehension";
    b.passage = passage; // the same passage, no topic
    // The stem begins like a numbered question. The text reader strips a leading "12. ", so the
    // export must put its own number in front for this one to survive. Section and passage are
    // also unset here, after two questions that had both.
    ParsedQuestion c = q("yor-3", "12. is the number kept?", {{"A", "Yes"}, {"B", "No"}, {"C", "Maybe"}}, "A");
    c.topic = "Numbers";
    c.explanation = "Only the writer's own number goes.";
    // Option C is missing on purpose. The text reader refuses a skipped letter, yet the reread
    // question must again hold exactly A, B and D.
    ParsedQuestion d = q("yor-4", "A question under a new passage", {{"A", "1"}, {"B", "2"}, {"D", "4"}}, "D");
    d.passage = "Short passage.";
    d.difficulty = "easy";
    bank.questions = {a, b, c, d};
    return bank;
}

} // namespace

class BankExportTest : public ::testing::Test {
protected:
    // Members are built in declaration order: the database reference comes from temp, and the
    // repository is built on that reference, so these three must stay in this order.
    test::TempDatabase temp;
    db::AppDatabase &database = temp.open();
    AdminRepository repository{database};

    QString store(const JsonBankParseResult &bank, const QString &fileName)
    {
        return await(repository.importParsedBank(bank, {.examLevelId = bank.examLevelId,
                                                        .classLevel = bank.classLevel,
                                                        .subjectName = bank.subjectName.value_or(QString()),
                                                        .year = bank.year,
                                                        .durationMinutes = bank.durationMinutes,
                                                        .sourceFileName = fileName}))
            .id;
    }
};

TEST_F(BankExportTest, EveryFormatRoundTripsThroughTheStore)
{
    const JsonBankParseResult original = awkwardBank();
    const QString id = store(original, "original.json");
    const JsonBankParseResult stored = await(repository.readBankContent(id));
    // The stored copy is compared before any export, so a later mismatch points to a format and
    // not to the database.
    EXPECT_EQ(stored.questions, original.questions);
    EXPECT_EQ(stored.subjectName, original.subjectName);

    for (const BankFormat format : {BankFormat::Json, BankFormat::Text, BankFormat::Csv}) {
        SCOPED_TRACE(BankFiles::formatName(format).toStdString());
        const BankFiles::Export out = BankFiles::exportBank(stored, format);
        ASSERT_EQ(out.problem, QString());
        const QString fileName = BankFiles::exportFileName(stored, format);
        // The reader is picked by the ending of the file name, so this also checks that
        // exportFileName gives an ending that matches the bytes.
        const JsonBankParseResult read = BankFiles::parseBytes(out.bytes, fileName);
        EXPECT_EQ(read.errors, QStringList{});
        // Only the questions without an explanation are noted (a spreadsheet adds their row).
        ASSERT_EQ(read.warnings.size(), 2);
        EXPECT_TRUE(read.warnings[0].startsWith("Question #2 has no explanation")) << read.warnings[0].toStdString();
        EXPECT_TRUE(read.warnings[1].startsWith("Question #4 has no explanation")) << read.warnings[1].toStdString();
        // The second store takes its year, level, class and duration from the reread file, not
        // from the original, so a header field lost in the export shows up in the checks below.
        const JsonBankParseResult again = await(repository.readBankContent(store(read, fileName)));
        EXPECT_EQ(again.subjectName, original.subjectName);
        EXPECT_EQ(again.year, 2023);
        EXPECT_EQ(again.classLevel, "SSS 2");
        EXPECT_EQ(again.examLevelId, "senior_waec");
        EXPECT_EQ(again.durationMinutes, 90);
        EXPECT_EQ(again.instructions, original.instructions);
        ASSERT_EQ(again.questions.size(), original.questions.size());
        for (qsizetype i = 0; i < again.questions.size(); ++i) {
            ParsedQuestion expected = original.questions[i];
            if (format == BankFormat::Text) expected.id = QStringLiteral("q-%1").arg(i + 1); // text carries no ids
            EXPECT_EQ(again.questions[i], expected) << "question " << i + 1;
        }
    }
    EXPECT_EQ(BankFiles::exportFileName(stored, BankFormat::Csv), QString::fromUtf8("yor\u00F9b\u00E1_oral_studies_2023_sss_2.csv"));
}

TEST_F(BankExportTest, RefusesWhatAFormatCannotCarryAndUnknownBanks)
{
    JsonBankParseResult bank = awkwardBank();
    // Index 2 is question #3, the number the refusal must name. The same altered bank then goes to
    // CSV, which must accept it.
    bank.questions[2].options["B"] = "Two\nlines";
    bank.questions[3].explanation = "First.\n\nAfter a blank line.";
    const BankFiles::Export text = BankFiles::exportBank(bank, BankFormat::Text);
    EXPECT_EQ(text.problem, "Question #3 cannot be written as plain text without changing it; export it as JSON instead.");
    EXPECT_TRUE(text.bytes.isEmpty());
    EXPECT_EQ(BankFiles::exportBank(bank, BankFormat::Csv).problem, QString()) << "quoted cells carry line breaks";

    // Starts again from a fresh bank, so that the refusal can come from the instructions alone and
    // not from question #3.
    bank = awkwardBank();
    bank.instructions = "Read well.\nThen answer.";
    EXPECT_EQ(BankFiles::exportBank(bank, BankFormat::Text).problem,
              "The bank's instructions cannot be written as plain text without changing it; export it as JSON instead.");

    try {
        await(repository.readBankContent("no-such-bank"));
        ADD_FAILURE() << "an unknown bank was read";
    } catch (const UserError &e) {
        EXPECT_EQ(e.message(), "There is no question bank with the id \"no-such-bank\".");
    }
}
