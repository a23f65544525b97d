/*
 * Runs AdminRepository against a temporary database and checks both the returned values and the
 * rows left behind. Imports are the centre: they find or create a subject, store the bank with its
 * questions, and must leave nothing when they are refused or break off. Other tests cover custom
 * subjects, the bundled samples, the choice between deleting and archiving, and the live lists.
 * The fixture's helpers make banks and sessions with known contents, and repository calls return
 * futures, so each step is awaited before the tables are read.
 */
#include "support/testsupport.h"

#include "core/constants/nigeriancurriculum.h"
#include "core/database/passagekeys.h"
#include "core/database/usererror.h"
#include "features/admin/data/adminrepository.h"

#include <memory>

using namespace orvane;
using namespace orvane::db;
using orvane::test::await;

namespace {

// A clock the test moves by hand, so import times are distinct and known.
class ManualClock final : public Clock {
public:
    [[nodiscard]] QDateTime now() const override { return m_now; }
    void advance(int seconds) { m_now = m_now.addSecs(seconds); }

private:
    // The clock stands still until advance is called, so a test can compare a stored import time
    // with now() exactly.
    QDateTime m_now{QDate(2025, 3, 1), QTime(9, 0)};
};

// Builds a question without going through a parser, so nothing here checks that the answer is
// among the options.
ParsedQuestion parsedQuestion(const QString &id, QMap<QString, QString> options, const QString &answer)
{
    ParsedQuestion q;
    q.id = id;
    q.questionText = QStringLiteral("Question ") + id;
    q.options = std::move(options);
    q.correctOption = answer;
    return q;
}

// With 0 it gives a bank that has a year but no questions: a blank to fill in some tests, and an
// invalid bank that the import must refuse in another.
JsonBankParseResult validResult(int questions = 3)
{
    JsonBankParseResult r;
    r.year = 2025;
    for (int i = 1; i <= questions; ++i)
        r.questions << parsedQuestion(QStringLiteral("q-%1").arg(i), {{"A", "a"}, {"B", "b"}}, "A");
    return r;
}

// Expects the future to fail with a UserError carrying exactly message.
template <class T> void expectUserError(QFuture<T> future, const QString &message)
{
    // The failure surfaces when the future is awaited. An exception of another type is not caught
    // here, so it also fails the test instead of passing as a refusal.
    try {
        await(future);
        ADD_FAILURE() << "no failure, expected: " << message.toStdString();
    } catch (const UserError &e) {
        EXPECT_EQ(e.message(), message);
    }
}

} // namespace

class BankRepositoryTest : public ::testing::Test {
protected:
    // The order of these members matters: db refers to the database opened by temp, and repo is
    // built from db and clock, so all three must exist before it.
    test::TempDatabase temp;
    AppDatabase &db = temp.open();
    ManualClock clock;
    AdminRepository repo{db, clock};

    qint64 count(const std::string &sql)
    {
        // A query that gives no value counts as 0.
        return await(db.run([sql](Connection &c) { return c.scalar<qint64>(sql).value_or(0); }));
    }
    Subject subject(const QString &id)
    {
        // When no row matches, value(0) gives a default Subject, so a wrong id shows up as empty
        // fields in the checks and not as a crash.
        return await(db.run([id](Connection &c) { return tables::subjects.select(c, "WHERE id = ?", id).value(0); }));
    }
    QuestionBank import(const QString &subjectName, const QString &level = "junior_waec", int duration = 45,
                        const JsonBankParseResult &result = validResult(), int year = 2025)
    {
        // A minute passes before each import made through this helper, so two banks of the same
        // year still have a definite order by import time.
        clock.advance(60);
        return await(repo.importParsedBank(result, {level, "JSS 3", subjectName, year, duration, "bank_2025.json"}));
    }
    // A session of the given status that drew the given questions.
    void addSession(const QString &id, const QString &status, const QStringList &questionIds)
    {
        await(db.run([=](Connection &c) {
            const QDateTime now = QDateTime::currentDateTime();
            ExamSessionsCompanion s;
            s.id = id;
            s.examLevelId = "junior_waec";
            s.subjectId = "jw_eng";
            s.subjectName = "English Studies";
            // The list of banks is empty and the subject is always jw_eng, whichever bank the
            // questions come from. A session is therefore tied to a bank only through its answer
            // rows, and the repository has to find it that way.
            s.bankIdsJson = "[]";
            s.yearLabel = "2025";
            s.examLook = "waec";
            s.practiceMode = "timedExam";
            s.status = status;
            s.totalQuestions = int(questionIds.size());
            s.durationSeconds = 600;
            s.remainingSeconds = 600;
            s.startedAt = now;
            s.updatedAt = now;
            tables::examSessions.insert(c, s);
            int order = 0;
            for (const QString &q : questionIds) {
                SessionAnswersCompanion a;
                a.sessionId = id;
                a.questionId = q;
                a.orderIndex = order++;
                tables::sessionAnswers.insert(c, a);
            }
        }));
    }
};

TEST_F(BankRepositoryTest, ImportStoresTheBankAndEveryQuestionRow)
{
    JsonBankParseResult r = validResult(0);
    r.instructions = "Answer all questions.";
    // The option texts cover what JSON has to escape: quotes, a backslash, a tab, a line feed and
    // a control character, together with an accented letter that needs no escape.
    r.questions << parsedQuestion(
        "eng-1", {{"A", "Lazy"}, {"B", "Hard\"working\""}, {"C", "Caf\u00e9"}, {"D", "a\\b\tc\nd\x01/"}}, "B");
    ParsedQuestion second = parsedQuestion("q-2", {{"B", "bee"}, {"D", "dee"}}, "D");
    second.section = "Lexis";
    second.passage = "A passage.";
    second.explanation = "Because.";
    second.topic = "Synonyms";
    second.difficulty = "easy";
    r.questions << second;

    const QuestionBank bank = await(repo.importParsedBank(
        r, {"junior_waec", "JSS 3", "  english studies ", 2025, 2, "english_2025.json"}));
    // 36 characters is the length of a UUID written with hyphens and without braces.
    EXPECT_EQ(bank.id.size(), 36);
    EXPECT_EQ(bank.subjectId, "jw_eng") << "the built-in subject is reused, ignoring case";
    EXPECT_EQ(bank.title, "English Studies 2025 (JSS 3)") << "the title uses the stored name";
    // The requested 2 minutes are raised to 5; further down, 500 is lowered to 300. The stored
    // duration stays within 5 to 300.
    EXPECT_EQ(bank.durationMinutes, 5);
    EXPECT_EQ(bank.questionCount, 2);
    EXPECT_EQ(bank.instructions, "Answer all questions.");
    EXPECT_EQ(bank.sourceFileName, "english_2025.json");
    EXPECT_FALSE(bank.isArchived);
    // This test calls the repository directly and not through the import helper, so the clock has
    // not moved since the call.
    EXPECT_EQ(bank.importedAt, clock.now());
    EXPECT_EQ(count("SELECT count(*) FROM subjects"), qint64(subjectCatalogue().size()));

    const QList<Question> rows = await(repo.getQuestionsForBank(bank.id));
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].externalId, "eng-1");
    EXPECT_EQ(rows[0].orderIndex, 0);
    EXPECT_EQ(rows[0].optionsJson, QString::fromUtf8(R"({"A":"Lazy","B":"Hard\"working\"","C":"Caf)"
                                                     "\u00e9\"" R"(,"D":"a\\b\tc\nd\u0001/"})"));
    EXPECT_EQ(rows[0].correctOption, "B");
    // A field the question did not have is stored as absent, not as an empty text.
    EXPECT_FALSE(rows[0].section.has_value());
    EXPECT_FALSE(rows[0].explanation.has_value());
    EXPECT_EQ(rows[1].externalId, "q-2");
    EXPECT_EQ(rows[1].orderIndex, 1);
    EXPECT_EQ(rows[1].optionsJson, R"({"B":"bee","D":"dee"})");
    EXPECT_EQ(rows[1].section, "Lexis");
    EXPECT_EQ(rows[1].passage, "A passage.");
    EXPECT_EQ(rows[1].explanation, "Because.");
    EXPECT_EQ(rows[1].topic, "Synonyms");
    EXPECT_EQ(rows[1].difficulty, "easy");
    EXPECT_NE(rows[0].id, rows[1].id);

    // File names are not checked here: the same file twice is two banks.
    const QuestionBank again = await(repo.importParsedBank(
        r, {"junior_waec", "JSS 3", "English Studies", 2025, 500, "english_2025.json"}));
    EXPECT_NE(again.id, bank.id);
    EXPECT_EQ(again.durationMinutes, 300);
    EXPECT_EQ(count("SELECT count(*) FROM question_banks"), 2);
    EXPECT_EQ(count("SELECT count(*) FROM questions"), 4);
}

// The import keys passages as it writes them; the keys must be those the upgrade computes
// for rows written without keys.
TEST_F(BankRepositoryTest, ImportKeysPassagesAsTheUpgradeDoes)
{
    // Covers no passage, a passage, the same one with white space around it, a different one, the
    // first again, and white space alone.
    JsonBankParseResult r = validResult(0);
    for (const std::optional<QString> &passage :
         {std::optional<QString>(), std::optional<QString>("P"), std::optional<QString>("  P \n"),
          std::optional<QString>("Q"), std::optional<QString>("P"), std::optional<QString>("   ")}) {
        ParsedQuestion q = parsedQuestion(QStringLiteral("q-%1").arg(r.questions.size() + 1), {{"A", "a"}, {"B", "b"}}, "A");
        q.passage = passage;
        r.questions << q;
    }
    const QString bankId = import("English Studies", "junior_waec", 45, r).id;
    // Reads the keys in question order. NULL is turned into -1, because otherwise a row that was
    // never keyed could not be told from key 0, which means no passage.
    const auto keys = [&] {
        return await(db.run([bankId](Connection &c) {
            QList<qint64> out;
            auto st = c.prepare("SELECT passage_key FROM questions WHERE bank_id = ? ORDER BY order_index");
            st.bindAll(bankId);
            while (st.step()) out << (st.isNull(0) ? -1 : st.get<qint64>(0));
            return out;
        }));
    };
    // Keys count up from 1 in the order passages first appear. White space at the ends is ignored,
    // so questions 2, 3 and 5 share key 1 although "Q" stands between them, and the blank passage
    // counts as none.
    EXPECT_EQ(keys(), (QList<qint64>{0, 1, 1, 2, 1, 0}));

    // Clearing the keys recreates rows written without them. If fill grouped or numbered passages
    // in another way than the import, the second comparison would fail.
    await(db.transaction([](Connection &c) {
        c.execute("UPDATE questions SET passage_key = NULL");
        passagekeys::fill(c);
    }));
    EXPECT_EQ(keys(), (QList<qint64>{0, 1, 1, 2, 1, 0}));
}

TEST_F(BankRepositoryTest, ImportResolvesOrCreatesTheSubject)
{
    // The same name at another level: a new "Imported" subject there.
    const QuestionBank jamb = import("Basic Science", "jamb_utme", 2);
    // The new id is "custom_" and eight more characters, 15 in all. The code is the first three
    // letters of the name in capitals, and the bank's duration, raised from 2 to 5, becomes the
    // subject's default.
    const Subject created = subject(jamb.subjectId);
    EXPECT_TRUE(created.id.startsWith("custom_"));
    EXPECT_EQ(created.id.size(), 15);
    EXPECT_EQ(created.examLevelId, "jamb_utme");
    EXPECT_EQ(created.name, "Basic Science");
    EXPECT_EQ(created.code, "BAS");
    EXPECT_EQ(created.category, "Imported");
    EXPECT_FALSE(created.isCore);
    EXPECT_TRUE(created.isActive);
    EXPECT_EQ(created.defaultDurationMinutes, 5);
    EXPECT_EQ(import(" basic science ", "jamb_utme").subjectId, created.id) << "found again, not duplicated";

    // A name shorter than three letters is used whole as the code.
    EXPECT_EQ(subject(import("IT").subjectId).code, "IT");
    const Subject further = subject(import("Further Mathematics", "junior_waec", 500).subjectId);
    EXPECT_EQ(further.code, "FUR");
    EXPECT_EQ(further.defaultDurationMinutes, 300);

    // An inactive subject is switched back on; nothing else about it changes.
    await(repo.toggleSubjectActive("jw_mth", false));
    // Taken after the switch-off, so the expected subject below differs from it in the active flag
    // alone. The import's 90 minutes must not reach the default duration of a subject that already
    // exists.
    const Subject before = subject("jw_mth");
    EXPECT_EQ(import("MATHEMATICS", "junior_waec", 90).subjectId, "jw_mth");
    Subject expected = before;
    expected.isActive = true;
    EXPECT_EQ(subject("jw_mth"), expected);
}

TEST_F(BankRepositoryTest, ImportRefusalsWriteNothing)
{
    // The result still has three good questions, but a single error is enough to refuse it, and
    // the user sees the first error only.
    JsonBankParseResult faulty = validResult();
    faulty.errors << "Question #2 is not a JSON object." << "Question #3 is not a JSON object.";
    // The year checked is the one passed beside the result. The result's own year is 2025 in all
    // rows, so the last three are refused for 20, 1979 and 2101, values outside the range of 1980
    // to 2100.
    const struct {
        JsonBankParseResult result;
        QString subject;
        QString level;
        QString message;
        int year = 2025;
    } cases[] = {
        {faulty, "English Studies", "junior_waec", "Question #2 is not a JSON object."},
        {validResult(0), "English Studies", "junior_waec", "Invalid question bank JSON."},
        {validResult(), "   ", "junior_waec", "Please provide or select a subject name."},
        {validResult(), "Brand New Subject", "primary",
         "There is no exam level \"primary\"; choose Junior WAEC, Senior WAEC or JAMB UTME."},
        {validResult(), "Brand New Subject", "junior_waec", "Year must be between 1980 and 2100 for x.json.", 20},
        {validResult(), "Brand New Subject", "junior_waec", "Year must be between 1980 and 2100 for x.json.", 1979},
        {validResult(), "Brand New Subject", "junior_waec", "Year must be between 1980 and 2100 for x.json.", 2101},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        expectUserError(repo.importParsedBank(c.result, {c.level, "JSS 3", c.subject, c.year, 45, "x.json"}), c.message);
    }
    EXPECT_EQ(count("SELECT count(*) FROM question_banks"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM questions"), 0);
    // Several rows name a subject that would have to be created, so this shows that a refusal
    // leaves no new subject behind either.
    EXPECT_EQ(count("SELECT count(*) FROM subjects WHERE id LIKE 'custom_%'"), 0);
}

TEST_F(BankRepositoryTest, ImportFailingPartWayLeavesNoBankQuestionOrSubject)
{
    // The third question row fails as a full disk would.
    await(db.run([](Connection &c) {
        // Order indexes start at 0, so index 2 is the third of the five questions. Two question
        // rows have been accepted by then, and they have to disappear again with everything else
        // the import wrote.
        c.execScript("CREATE TRIGGER fail_third BEFORE INSERT ON questions WHEN NEW.order_index = 2 "
                     "BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END");
    }));
    try {
        import("Robotics", "junior_waec", 45, validResult(5));
        ADD_FAILURE() << "the import did not fail";
    } catch (const DatabaseError &e) {
        // A fault of the database keeps its own type and text; it is not turned into a UserError
        // like the refusals above.
        EXPECT_STREQ(e.what(), "database or disk is full") << "the database failure reaches the caller unchanged";
    }
    EXPECT_EQ(count("SELECT count(*) FROM question_banks"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM questions"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM subjects WHERE name = 'Robotics'"), 0);
}

TEST_F(BankRepositoryTest, CreateCustomSubject)
{
    // The empty code is made from the name, and the blank category becomes "Custom", where an
    // import would write "Imported". The duration is held to the same 5 to 300 as for banks: 400
    // becomes 300, and 1 becomes 5 below.
    const Subject civic = await(repo.createCustomSubject({"jamb_utme", "  Civic Education  ", "", " ", 400}));
    EXPECT_TRUE(civic.id.startsWith("custom_"));
    EXPECT_EQ(civic.name, "Civic Education");
    EXPECT_EQ(civic.code, "CIV");
    EXPECT_EQ(civic.category, "Custom");
    EXPECT_EQ(civic.defaultDurationMinutes, 300);
    EXPECT_TRUE(civic.isActive);
    EXPECT_FALSE(civic.isCore);

    const Subject coded = await(repo.createCustomSubject({"jamb_utme", "Robotics", " ict2 ", " Sciences ", 1}));
    EXPECT_EQ(coded.code, "ICT2");
    EXPECT_EQ(coded.category, "Sciences");
    EXPECT_EQ(coded.defaultDurationMinutes, 5);

    // A name that exists at the level, in any case, gives that subject unchanged, re-activated.
    await(repo.toggleSubjectActive(civic.id, false));
    Subject again = await(repo.createCustomSubject({"jamb_utme", "CIVIC education", "XYZ", "Other", 90}));
    // The code, category and duration of the second request are dropped. Equality with civic also
    // proves the subject is active again, since it was switched off just before.
    EXPECT_EQ(again, civic);
    EXPECT_EQ(count("SELECT count(*) FROM subjects WHERE exam_level_id = 'jamb_utme' AND name LIKE 'civic%'"), 1);

    expectUserError(repo.createCustomSubject({"jamb_utme", "   ", "", "", 45}), "Subject name cannot be empty.");
}

TEST_F(BankRepositoryTest, BundledSamplesImportOnceBySourceFileName)
{
    EXPECT_EQ(await(repo.importBundledSamples()), 4);
    EXPECT_EQ(await(repo.importBundledSamples()), 0);

    // Sorting by file name fixes the positions used below: banks[0] is Basic Science and banks[1]
    // is the 2024 English sample.
    const auto banks = await(db.run([](Connection &c) {
        return tables::questionBanks.select(c, "ORDER BY source_file_name");
    }));
    ASSERT_EQ(banks.size(), 4);
    QStringList subjects, files;
    for (const auto &b : banks) {
        subjects << b.subjectId;
        files << b.sourceFileName;
        EXPECT_GE(b.questionCount, 30);
        EXPECT_EQ(b.classLevel, "JSS 3");
    }
    EXPECT_EQ(subjects, (QStringList{"jw_bsc", "jw_eng", "jw_eng", "jw_mth"})) << "built-in subjects are reused";
    EXPECT_EQ(files, (QStringList{"junior_waec_basic_science_2025.json", "junior_waec_english_2024.json",
                                  "junior_waec_english_2025.json", "junior_waec_mathematics_2025.json"}));
    EXPECT_EQ(count("SELECT count(*) FROM subjects WHERE id LIKE 'custom_%'"), 0);

    // An archived sample stays; a deleted one comes back.
    addSession("s1", "completed", {await(repo.getQuestionsForBank(banks[0].id)).first().id});
    // The result tells what happened: false means archived, here because a session used one of its
    // questions, and true means deleted.
    EXPECT_FALSE(await(repo.deleteOrArchiveQuestionBank(banks[0].id)));
    EXPECT_TRUE(await(repo.deleteOrArchiveQuestionBank(banks[1].id)));
    // The archived sample's file name is still in the table, so it is not imported twice. Just the
    // deleted one returns, which brings the total back to 4.
    EXPECT_EQ(await(repo.importBundledSamples()), 1);
    EXPECT_EQ(count("SELECT count(*) FROM question_banks"), 4);
}

TEST_F(BankRepositoryTest, DeleteOrArchiveProtectsRecordedSessions)
{
    const QuestionBank unused = import("English Studies");
    const QuestionBank inProgress = import("Mathematics");
    const QuestionBank completed = import("Basic Science");
    auto questionIds = [&](const QuestionBank &b) {
        QStringList ids;
        for (const auto &q : await(repo.getQuestionsForBank(b.id))) ids << q.id;
        return ids;
    };
    // With three questions in each bank, the sessions draw 3, 1 and 3 of them, which makes the 7
    // answer rows counted below.
    addSession("running", "in_progress", questionIds(inProgress));
    addSession("done", "completed", questionIds(completed).mid(0, 1));
    addSession("done-too", "completed", questionIds(completed));
    EXPECT_EQ(await(repo.countSessionsReferencingBank(unused.id)), 0);
    // Sessions are counted, not answers: one session with three answers gives 1, and two sessions
    // with four answers between them give 2.
    EXPECT_EQ(await(repo.countSessionsReferencingBank(inProgress.id)), 1);
    EXPECT_EQ(await(repo.countSessionsReferencingBank(completed.id)), 2);

    EXPECT_TRUE(await(repo.deleteOrArchiveQuestionBank(unused.id)));
    // An unfinished session protects its bank just as a completed one does, since its answers
    // still need the questions.
    EXPECT_FALSE(await(repo.deleteOrArchiveQuestionBank(inProgress.id)));
    EXPECT_FALSE(await(repo.deleteOrArchiveQuestionBank(completed.id)));

    EXPECT_EQ(count("SELECT count(*) FROM question_banks"), 2);
    EXPECT_EQ(count("SELECT count(*) FROM questions"), 6) << "the deleted bank's questions went with it";
    EXPECT_EQ(count("SELECT count(*) FROM question_banks WHERE is_archived = 1"), 2);
    // Every answer of both sessions still resolves to its question.
    EXPECT_EQ(count("SELECT count(*) FROM session_answers sa JOIN questions q ON q.id = sa.question_id"), 7);
    // The total equals the joined count, so no answer row has lost its question.
    EXPECT_EQ(count("SELECT count(*) FROM session_answers"), 7);

    // An archived bank is archived again, never deleted; restore brings it back, with its
    // subject switched on for practice.
    EXPECT_FALSE(await(repo.deleteOrArchiveQuestionBank(completed.id)));
    // Switching off all subjects first means that the one active subject found below can only have
    // been switched on by the restore.
    await(db.run([](Connection &c) { c.execute("UPDATE subjects SET is_active = 0"); }));
    await(repo.restoreQuestionBank(completed.id));
    // The bank with the running session stays archived; a restore touches the requested bank
    // alone.
    EXPECT_EQ(count("SELECT count(*) FROM question_banks WHERE is_archived = 1"), 1);
    EXPECT_EQ(count("SELECT count(*) FROM subjects s JOIN question_banks b ON b.subject_id = s.id "
                    "WHERE s.is_active = 1 AND b.is_archived = 0"),
              1);
}

TEST_F(BankRepositoryTest, LiveBankListOrderAndUpdates)
{
    // The caller owns the live query it is given, so it is held in a unique_ptr. The settle calls
    // let pending updates arrive before the value is read.
    std::unique_ptr<LiveQuery<QList<BankSummary>>> live(repo.watchQuestionBanks());
    test::settle(db, live.get());
    // A value that is present but empty means the query has run and found no banks, which differs
    // from having no value yet.
    ASSERT_TRUE(live->value().has_value());
    EXPECT_TRUE(live->value()->isEmpty());

    const QuestionBank older2025 = import("English Studies", "junior_waec", 45, validResult(), 2025);
    const QuestionBank y2019 = import("Economics", "senior_waec", 45, validResult(), 2019);
    const QuestionBank newer2025 = import("Mathematics", "junior_waec", 45, validResult(), 2025);
    await(repo.deleteOrArchiveQuestionBank(y2019.id)); // deleted: no sessions
    const QuestionBank archived = import("Economics", "senior_waec", 45, validResult(), 2019);
    addSession("s", "completed", {await(repo.getQuestionsForBank(archived.id)).first().id});
    await(repo.deleteOrArchiveQuestionBank(archived.id));
    test::settle(db, live.get());

    const QList<BankSummary> banks = *live->value();
    // Four banks were imported and one was deleted. The two from 2025 come first, the later import
    // ahead of the earlier one. The archived 2019 bank was imported last of all and still stands
    // at the end, so import time is not the first thing the list sorts by.
    ASSERT_EQ(banks.size(), 3);
    EXPECT_EQ(banks[0].bank.id, newer2025.id);
    EXPECT_EQ(banks[0].subjectName, "Mathematics");
    EXPECT_EQ(banks[0].examLevelShortName, "Junior WAEC");
    EXPECT_EQ(banks[1].bank.id, older2025.id);
    EXPECT_EQ(banks[2].bank.id, archived.id);
    EXPECT_TRUE(banks[2].bank.isArchived) << "archived banks stay in the list";
    EXPECT_EQ(banks[2].examLevelShortName, "Senior WAEC");

    // Renaming a subject re-runs the list, which reads the subjects table too.
    await(db.run([](Connection &c) { c.execute("UPDATE subjects SET name = 'Maths' WHERE id = 'jw_mth'"); }));
    test::settle(db, live.get());
    EXPECT_EQ(live->value()->first().subjectName, "Maths");
}

TEST_F(BankRepositoryTest, CatalogueListsAndSwitches)
{
    std::unique_ptr<LiveQuery<QList<Subject>>> subjects(repo.watchSubjects());
    std::unique_ptr<LiveQuery<QList<ExamLevel>>> levels(repo.watchExamLevels());
    test::settle(db, subjects.get());
    test::settle(db, levels.get());

    const QList<Subject> all = *subjects->value();
    ASSERT_EQ(all.size(), qsizetype(subjectCatalogue().size()));
    for (qsizetype i = 1; i < all.size(); ++i) {
        // false sorts before true, so negating isCore puts core subjects first; the name then
        // decides within each group. Equal keys are allowed, as the same name may exist at more
        // than one level.
        const auto key = [](const Subject &s) { return std::make_pair(!s.isCore, s.name); };
        EXPECT_LE(key(all[i - 1]), key(all[i])) << "core first, then by name";
    }
    QStringList levelIds;
    for (const auto &l : *levels->value()) levelIds << l.id;
    // This is a set order and not an alphabetical one, which would put jamb_utme first. The
    // positions 0 and 2 used at the end of the test rely on it.
    EXPECT_EQ(levelIds, (QStringList{"junior_waec", "senior_waec", "jamb_utme"}));

    const Subject before = subject("sw_phy");
    await(repo.toggleSubjectActive("sw_phy", false));
    await(repo.toggleExamLevel("jamb_utme", false));
    // Unknown ids must pass quietly: a failure in either call would be thrown by await and end the
    // test.
    await(repo.toggleSubjectActive("no_such_subject", false));
    await(repo.toggleExamLevel("no_such_level", true));
    test::settle(db, subjects.get());
    test::settle(db, levels.get());

    Subject expected = before;
    expected.isActive = false;
    EXPECT_EQ(subject("sw_phy"), expected) << "only the flag changes";
    const auto phy = std::find_if(subjects->value()->begin(), subjects->value()->end(),
                                  [](const Subject &s) { return s.id == "sw_phy"; });
    // Stops the test if the subject has dropped out of the list, because the iterator is
    // dereferenced next. An inactive subject must still be listed, or it could not be switched on
    // again from there.
    ASSERT_NE(phy, subjects->value()->end());
    EXPECT_FALSE(phy->isActive) << "the live list follows";
    EXPECT_FALSE(levels->value()->at(2).isEnabled);
    EXPECT_TRUE(levels->value()->at(0).isEnabled);
}
