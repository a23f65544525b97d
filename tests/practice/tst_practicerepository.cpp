// The practice catalogue reads and the creation of a paper, on a real database file.

#include "support/fakeclock.h"
#include "support/testsupport.h"

#include "core/database/usererror.h"
#include "features/practice/data/practicerepository.h"
#include "features/practice/data/subjectavailabilityprovider.h"

#include <memory>

using namespace orvane;
using namespace std::chrono_literals;
using orvane::test::await;
using orvane::test::settle;

namespace {

// Keeps every list as it is, so stored papers are predictable.
class IdentityRandom final : public UniformRandom {
public:
    // Returns the largest value the bound allows. A shuffle that walks down the list and swaps
    // item i with item below(i + 1) then swaps every item with itself: for i = 4 it gets 5 - 1 =
    // 4. A bound of 0 would wrap round to the largest quint32.
    quint32 below(quint32 bound) override { return bound - 1; }
};

// Google Test builds a new fixture for each test, so no test sees rows or clock changes left by
// another. Tests arrange rows through the SQL helpers, act through the repository, and check with
// direct queries, so a fault in the repository's own reads cannot hide one in its writes.
class PracticeRepositoryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The database must be open before database() is handed to the repository. This is why the
        // repository sits in an optional and is built here instead of in the member initialisers.
        m_db.open(false);
        m_repository.emplace(m_db.database(), m_clock, m_random);
    }

    db::AppDatabase &database() { return m_db.database(); }

    // Runs one statement as a database job and waits for it, so the next line of a test can rely
    // on the rows. The lambda copies the statement and its arguments, so the job owns what it
    // uses. An SQL error comes back out of await as an exception.
    template <class... Args> void sql(const std::string &statement, const Args &...args)
    {
        await(database().run([=](db::Connection &c) { c.execute(statement, args...); }));
    }
    qint64 count(const std::string &query)
    {
        // A query that yields no value gives -1, which no COUNT(*) can return, so it cannot pass
        // for an expected 0.
        return await(database().run([=](db::Connection &c) { return c.scalar<qint64>(query).value_or(-1); }));
    }

    // The stored question_count is only what the caller says; no question rows are added with it.
    // Catalogue tests use this to get totals without questions, while tests that create papers
    // must also call addQuestion.
    void addBank(const QString &id, int year, int questionCount = 0, const QString &subjectId = "maths",
                 const QString &level = "junior_waec", bool archived = false)
    {
        sql("INSERT INTO question_banks (id, subject_id, exam_level_id, class_level, year, title, duration_minutes, "
            "source_file_name, question_count, is_archived, imported_at) VALUES (?, ?, ?, 'JSS 3', ?, 'T', 30, 'f.json', "
            "?, ?, 0)",
            id, subjectId, level, year, questionCount, archived);
    }
    // The questions differ only in id, bank and order_index, since these decide which ones a paper
    // holds and in what sequence. Text, options and correct answer are the same for all.
    void addQuestion(const QString &id, const QString &bankId, int orderIndex)
    {
        sql("INSERT INTO questions (id, bank_id, external_id, order_index, question_text, options_json, "
            "correct_option) VALUES (?, ?, 'q', ?, 'Text', '{\"A\":\"a\",\"B\":\"b\"}', 'A')",
            id, bankId, orderIndex);
    }
    void addSubject(const QString &id, const QString &level, const QString &name, bool core, bool active = true)
    {
        sql("INSERT INTO subjects (id, exam_level_id, name, code, category, is_core, is_active, "
            "default_duration_minutes) VALUES (?, ?, ?, 'C', 'Core', ?, ?, 30)",
            id, level, name, core, active);
    }

    // A two-question bank "b1" and a request for it.
    ExamSessionRequest paperRequest()
    {
        // The stored count of 2 matches the two questions added below. The ids are fixed, so tests
        // call this once and reuse or copy the returned request when they need several sessions.
        addBank("b1", 2024, 2);
        addQuestion("q1", "b1", 0);
        addQuestion("q2", "b1", 1);
        ExamSessionRequest r;
        r.bankIds = {"b1"};
        r.examLevelId = "junior_waec";
        r.subjectId = "maths";
        r.subjectName = "Mathematics";
        r.yearLabel = "2024";
        return r;
    }

    // Members are destroyed in reverse order, so the repository goes before the database, clock
    // and random source it was built with. Keep it declared last.
    test::TempDatabase m_db;
    test::FakeClock m_clock;
    IdentityRandom m_random;
    std::optional<PracticeRepository> m_repository;
};

// Reads the row directly from the table by id. If there is no such row, value(0) yields a
// default-built session, so the comparisons in the calling test fail instead of reading past the
// end of an empty list.
db::ExamSession storedSession(db::AppDatabase &database, const QString &id)
{
    return await(database.run([id](db::Connection &c) {
        return db::tables::examSessions.select(c, "WHERE id = ?", id).value(0);
    }));
}

TEST_F(PracticeRepositoryTest, CreatesTheSessionRowAndOneAnswerRowPerQuestion)
{
    ExamSessionRequest request = paperRequest();
    request.studentId = "student-1";
    request.look = ExamLook::jamb;
    request.mode = PracticeMode::timedExam;
    request.durationMinutes = 45;
    const QString id = await(m_repository->createExamSession(request));

    // A UUID written with hyphens but without braces has 32 hex digits and 4 hyphens, hence 36
    // characters.
    EXPECT_EQ(id.size(), 36);
    const db::ExamSession s = storedSession(database(), id);
    // Stored times hold whole seconds, so the milliseconds are cut off before comparing: a clock
    // at 12345 ms is expected back as 12000 ms.
    const QDateTime now = m_clock.now().addMSecs(-(m_clock.now().toMSecsSinceEpoch() % 1000));
    // The values are given by position and must follow the field order of the row type. 45 minutes
    // become 2700 seconds, used for both the duration and the remaining time, and the deadline
    // lies 2700 seconds after the start. The look and mode are stored as their text ids.
    db::ExamSession expected{id, QString("student-1"), std::nullopt, "junior_waec", "maths", "Mathematics",
                             R"(["b1"])", "2024", "jamb", "timedExam", false, "in_progress", 2, 0, 0, 2700, 2700, 0,
                             0, now, now.addSecs(2700), std::nullopt, now};
    EXPECT_EQ(s, expected);

    // Sorted by id and not by order_index, so that the check of orderIndex in the loop compares
    // two independent orders instead of confirming the sort.
    const auto answers = await(database().run([id](db::Connection &c) {
        return db::tables::sessionAnswers.select(c, "WHERE session_id = ? ORDER BY id", id);
    }));
    ASSERT_EQ(answers.size(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(answers[i].questionId, i == 0 ? "q1" : "q2");
        EXPECT_EQ(answers[i].orderIndex, i);
        EXPECT_FALSE(answers[i].selectedOption || answers[i].isFlagged || answers[i].isChecked ||
                     answers[i].isCorrect || answers[i].answeredAt);
    }
}

TEST_F(PracticeRepositoryTest, ClampsTimeAndFeedbackByModeAndStoresBlankGuestNamesAsNull)
{
    // Every case starts from a copy of this request, so a guest name or mode set for one case does
    // not carry over to the next.
    const ExamSessionRequest base = paperRequest();
    struct Case {
        PracticeMode mode;
        int minutes;
        bool feedback;
        std::optional<QString> guest;
        int seconds;
        bool storedFeedback;
        std::optional<QString> storedGuest;
    };
    // Timed papers are held between 1 and 300 minutes: 0 and -5 both become 60 seconds, and 500
    // becomes 300 * 60 = 18000. They also drop instant feedback. Untimed papers ignore the 45
    // minutes, store 0 seconds and keep the feedback choice. Guest names are trimmed first, so
    // three spaces count as blank and become null.
    const Case cases[] = {
        {PracticeMode::timedExam, 0, true, "   ", 60, false, std::nullopt},
        {PracticeMode::timedExam, -5, false, std::nullopt, 60, false, std::nullopt},
        {PracticeMode::timedExam, 500, false, "  Ada Obi ", 18000, false, "Ada Obi"},
        {PracticeMode::untimedPractice, 45, true, "", 0, true, std::nullopt},
        {PracticeMode::untimedPractice, 45, false, std::nullopt, 0, false, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.minutes);
        ExamSessionRequest request = base;
        request.mode = c.mode;
        request.durationMinutes = c.minutes;
        request.instantFeedback = c.feedback;
        request.guestName = c.guest;
        const db::ExamSession s = storedSession(database(), await(m_repository->createExamSession(request)));
        EXPECT_EQ(s.durationSeconds, c.seconds);
        EXPECT_EQ(s.remainingSeconds, c.seconds);
        EXPECT_EQ(s.deadlineAt.has_value(), c.mode == PracticeMode::timedExam);
        // Untimed sessions have no deadline to dereference. For timed ones the distance is
        // measured from the stored start, so it must match the clamped seconds, not the requested
        // minutes.
        if (s.deadlineAt) {
            EXPECT_EQ(s.startedAt.secsTo(*s.deadlineAt), c.seconds);
        }
        EXPECT_EQ(s.instantFeedback, c.storedFeedback);
        EXPECT_EQ(s.guestName, c.storedGuest);
    }
}

TEST_F(PracticeRepositoryTest, RefusesNoBanksAndEmptyBanksWritingNothing)
{
    // This bank exists but has no questions, while "missing" has no row at all. Both must lead to
    // the same message, which differs from the one for an empty selection.
    addBank("empty", 2020);
    const struct {
        QStringList banks;
        QString message;
    } cases[] = {{{}, "Select at least one question bank year."},
                 {{"empty", "missing"}, "No questions found in the selected question banks."}};
    for (const auto &c : cases) {
        ExamSessionRequest request;
        request.bankIds = c.banks;
        try {
            await(m_repository->createExamSession(request));
            // Reached only when the call did not throw. An exception of another type passes the
            // handler below and fails the test too.
            ADD_FAILURE() << "no error for " << c.message.toStdString();
        } catch (const UserError &e) {
            EXPECT_EQ(e.message(), c.message);
        }
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM exam_sessions"), 0);
}

TEST_F(PracticeRepositoryTest, AFailedAnswerRowLeavesNoSession)
{
    const ExamSessionRequest request = paperRequest();
    // The trigger lets the answer with order_index 0 through and aborts on index 1, so the failure
    // comes in the middle of writing the paper. Both tables being empty afterwards shows that the
    // session and its answers are written in one transaction.
    sql("CREATE TRIGGER refuse_second BEFORE INSERT ON session_answers WHEN NEW.order_index = 1 "
        "BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    EXPECT_THROW(await(m_repository->createExamSession(request)), db::DatabaseError);
    EXPECT_EQ(count("SELECT COUNT(*) FROM exam_sessions"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM session_answers"), 0);
}

// Without shuffle two years interleave by question number (ties in the order chosen), the
// first N are kept, and a bank chosen twice is drawn once.
TEST_F(PracticeRepositoryTest, UnshuffledPaperFollowsOrderIndexAcrossBanks)
{
    addBank("y2023", 2023, 3);
    addBank("y2024", 2024, 2);
    for (int i = 0; i < 3; ++i) addQuestion(QStringLiteral("old%1").arg(i), "y2023", i);
    for (int i = 0; i < 2; ++i) addQuestion(QStringLiteral("new%1").arg(i), "y2024", i);
    ExamSessionRequest request;
    request.bankIds = {"y2024", "y2023", "y2024"};
    request.questionCount = 4;
    const QString id = await(m_repository->createExamSession(request));
    const QStringList order = await(database().run([id](db::Connection &c) {
        QStringList out;
        auto st = c.prepare("SELECT question_id FROM session_answers WHERE session_id = ? ORDER BY order_index");
        // SQLite numbers bound parameters from 1 but result columns from 0, hence bind(1, ...)
        // here and get(0) in the loop.
        st.bind(1, id);
        while (st.step()) out.append(st.get<QString>(0));
        return out;
    }));
    // Sorted by index, the five distinct questions are new0, old0, new1, old1, old2. 2024 was
    // chosen first, so it wins each tie, and the limit of 4 cuts off old2. Drawing the repeated
    // bank twice would put new0 in the list twice.
    EXPECT_EQ(order, QStringList({"new0", "old0", "new1", "old1"}));
    EXPECT_EQ(storedSession(database(), id).totalQuestions, 4);
}

TEST_F(PracticeRepositoryTest, LiveCatalogueReadsFilterAndOrder)
{
    // The levels are inserted out of sort_order and the middle one is disabled, so the expected
    // list depends on both the sort and the filter and not on insertion order.
    sql("INSERT INTO exam_levels (id, name, short_name, description, default_duration_minutes, is_enabled, "
        "sort_order) VALUES ('jamb_utme', 'J', 'J', 'd', 60, 1, 3), ('junior_waec', 'W', 'W', 'd', 60, 1, 1), "
        "('senior_waec', 'S', 'S', 'd', 60, 0, 2)");
    addSubject("art", "junior_waec", "art", false);
    addSubject("eng", "junior_waec", "English", true);
    addSubject("bio", "junior_waec", "Biology", false);
    addSubject("off", "junior_waec", "Agric", false, false);
    addSubject("phy", "senior_waec", "Physics", true);
    addBank("old", 2019, 10);
    addBank("new", 2024, 5);
    addBank("gone", 2025, 7, "maths", "junior_waec", true);
    addBank("other", 2022, 3, "phy", "senior_waec");

    // The watch calls return raw pointers that the caller must delete, so each one goes straight
    // into a unique_ptr.
    std::unique_ptr<db::LiveQuery<QList<db::ExamLevel>>> levels(m_repository->watchEnabledExamLevels());
    std::unique_ptr<db::LiveQuery<QList<db::Subject>>> subjects(m_repository->watchActiveSubjects("junior_waec"));
    std::unique_ptr<db::LiveQuery<QList<db::QuestionBank>>> banks(m_repository->watchBanksByExamLevel("junior_waec"));
    std::unique_ptr<db::LiveQuery<qint64>> total(m_repository->watchTotalImportedQuestionsCount());
    // The values are dereferenced below without a check, so the queries must have delivered their
    // first results before that.
    settle(database(), total.get());

    QStringList levelIds, subjectIds, bankIds;
    for (const auto &l : *levels->value()) levelIds << l.id;
    for (const auto &s : *subjects->value()) subjectIds << s.id;
    for (const auto &b : *banks->value()) bankIds << b.id;
    EXPECT_EQ(levelIds, QStringList({"junior_waec", "jamb_utme"}));
    // Core subjects come first. Names then sort by character code, in which capital B comes before
    // small a, so "Biology" precedes "art". The inactive subject and the one of the other level
    // are left out.
    EXPECT_EQ(subjectIds, QStringList({"eng", "bio", "art"}));
    EXPECT_EQ(bankIds, QStringList({"new", "old"}));
    // The total spans all levels but skips archived banks: 10 + 5 + 3 = 18. Restoring the archived
    // bank of 7 later makes it 25.
    EXPECT_EQ(*total->value(), 18);

    // Live: restoring the archived bank reaches both the bank list and the total.
    sql("UPDATE question_banks SET is_archived = 0 WHERE id = 'gone'");
    settle(database(), total.get());
    EXPECT_EQ(banks->value()->first().id, "gone");
    EXPECT_EQ(*total->value(), 25);
}

TEST_F(PracticeRepositoryTest, StudentSessionsNewestFirstAndDeleteTakesTheAnswers)
{
    ExamSessionRequest request = paperRequest();
    request.studentId = "s1";
    const QString first = await(m_repository->createExamSession(request));
    // Stored times have whole-second precision, so without this step both sessions would have the
    // same start time and "newest first" would have nothing to sort by.
    m_clock.advance(60s);
    const QString second = await(m_repository->createExamSession(request));
    request.studentId = "someone-else";
    await(m_repository->createExamSession(request));

    std::unique_ptr<db::LiveQuery<QList<db::ExamSession>>> sessions(m_repository->watchSessionsForStudent("s1"));
    settle(database(), sessions.get());
    ASSERT_EQ(sessions->value()->size(), 2);
    EXPECT_EQ(sessions->value()->at(0).id, second);
    EXPECT_EQ(sessions->value()->at(1).id, first);

    await(m_repository->deleteSession(second));
    settle(database(), sessions.get());
    ASSERT_EQ(sessions->value()->size(), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM session_answers WHERE session_id = '" + second.toStdString() + "'"), 0);
    // Three sessions of two questions make six answers. Deleting one session takes two, which
    // leaves four, including those of the other student.
    EXPECT_EQ(count("SELECT COUNT(*) FROM session_answers"), 4);
}

// Discarding keeps what it deleted; restoring writes back the very same rows.
TEST_F(PracticeRepositoryTest, DiscardedSessionRestoresExactly)
{
    ExamSessionRequest request = paperRequest();
    request.studentId = "s1";
    const QString kept = await(m_repository->createExamSession(request));
    const QString id = await(m_repository->createExamSession(request));
    // Gives the answer and, below, the session values that a new paper never has. A restore that
    // merely built a fresh session from the same questions would therefore not compare equal.
    sql("UPDATE session_answers SET selected_option = 'B', is_flagged = 1, is_checked = 1, is_correct = 0, "
        "answered_at = 1234 WHERE session_id = ? AND order_index = 1",
        id);
    sql("UPDATE exam_sessions SET answered_count = 1, elapsed_seconds = 75, current_index = 1, remaining_seconds = 99 "
        "WHERE id = ?",
        id);
    // Reads both tables in one job and returns them as a pair, so that a single comparison covers
    // the session and all its answers in order.
    const auto rowsOf = [&](const QString &sessionId) {
        return await(database().run([sessionId](db::Connection &c) {
            return std::pair(db::tables::examSessions.select(c, "WHERE id = ?", sessionId),
                             db::tables::sessionAnswers.select(c, "WHERE session_id = ? ORDER BY id", sessionId));
        }));
    };
    const auto before = rowsOf(id);
    ASSERT_EQ(before.first.size(), 1);
    ASSERT_EQ(before.second.size(), 2);
    const qint64 answersBefore = count("SELECT COUNT(*) FROM session_answers");

    std::unique_ptr<db::LiveQuery<QList<db::ExamSession>>> sessions(m_repository->watchSessionsForStudent("s1"));
    settle(database(), sessions.get());
    ASSERT_EQ(sessions->value()->size(), 2);

    const auto discarded = await(m_repository->discardSession(id));
    ASSERT_TRUE(discarded.has_value());
    EXPECT_EQ(discarded->session, before.first.first());
    EXPECT_EQ(discarded->answers, before.second);
    EXPECT_TRUE(rowsOf(id).first.isEmpty());
    EXPECT_TRUE(rowsOf(id).second.isEmpty());
    settle(database(), sessions.get());
    EXPECT_EQ(sessions->value()->size(), 1);
    EXPECT_FALSE(await(m_repository->discardSession(id)).has_value()); // gone: nothing to keep

    await(m_repository->restoreSession(*discarded));
    EXPECT_EQ(rowsOf(id), before);
    EXPECT_EQ(count("SELECT COUNT(*) FROM session_answers"), answersBefore);
    settle(database(), sessions.get());
    EXPECT_EQ(sessions->value()->size(), 2);
    EXPECT_EQ(rowsOf(kept).second.size(), 2);

    // Restoring over a session that exists again writes nothing, not even the answers.
    sql("DELETE FROM session_answers WHERE session_id = ?", id);
    // The session row is still there, but its answers were just removed, so inserting the answers
    // alone could succeed. The count staying at 4 - 2 = 2 shows that the refused session row stops
    // them as well.
    EXPECT_THROW(await(m_repository->restoreSession(*discarded)), std::exception);
    EXPECT_EQ(count("SELECT COUNT(*) FROM session_answers"), answersBefore - 2);
}

TEST(CombineSubjectsAndBanks, GroupsBanksAndSortsByQuestionsCoreThenName)
{
    const auto subject = [](const char *id, const char *name, bool core) {
        db::Subject s;
        s.id = id;
        s.name = name;
        s.isCore = core;
        return s;
    };
    const auto bank = [](const char *id, const char *subjectId, int questions) {
        db::QuestionBank b;
        b.id = id;
        b.subjectId = subjectId;
        b.questionCount = questions;
        return b;
    };
    // Question totals rank first: 12, 2, 1, 0, 0. So non-core "upper" comes before core "none",
    // and "upper" before "lower" despite the names. A bank with 0 questions ranks the same as
    // having no bank, and in that tie the core subject leads.
    const QList<SubjectAvailability> result = PracticeRepository::combineSubjectsAndBanks(
        {subject("none", "Art", true), subject("lower", "biology", false), subject("upper", "Zoology", false),
         subject("core", "Maths", true), subject("zero", "Civic", false)},
        {bank("m2", "core", 5), bank("z", "upper", 2), bank("m1", "core", 7), bank("b", "lower", 1),
         bank("e", "zero", 0)});
    QStringList order;
    for (const SubjectAvailability &s : result) order << s.subject.id;
    EXPECT_EQ(order, QStringList({"core", "upper", "lower", "none", "zero"}));
    EXPECT_EQ(result[0].totalQuestions, 12);
    ASSERT_EQ(result[0].banks.size(), 2);
    EXPECT_EQ(result[0].banks[0].id, "m2"); // the given bank order is kept
    EXPECT_TRUE(result[3].banks.isEmpty());
}

TEST_F(PracticeRepositoryTest, SubjectAvailabilityFollowsBothListsAndReportsTheSubjectsErrorFirst)
{
    addSubject("eng", "junior_waec", "English", true);
    SubjectAvailabilityProvider provider(m_repository->watchActiveSubjects("junior_waec"),
                                         m_repository->watchBanksByExamLevel("junior_waec"));
    EXPECT_TRUE(provider.loading());
    ASSERT_TRUE(test::waitFor([&] { return provider.value().has_value(); }));
    EXPECT_FALSE(provider.value()->first().hasQuestions());

    addBank("b", 2024, 4, "eng");
    // The value is tested for presence on each poll before it is read, since a provider may have
    // none at that moment.
    ASSERT_TRUE(test::waitFor([&] { return provider.value() && provider.value()->first().totalQuestions == 4; }));

    // With both tables renamed, both queries of the new provider fail. Either error can arrive
    // first, so the test waits for some error and then for the one that names the subjects table,
    // which must win in the end.
    sql("ALTER TABLE question_banks RENAME TO banks_elsewhere");
    sql("ALTER TABLE subjects RENAME TO subjects_elsewhere");
    SubjectAvailabilityProvider broken(m_repository->watchActiveSubjects("junior_waec"),
                                       m_repository->watchBanksByExamLevel("junior_waec"));
    ASSERT_TRUE(test::waitFor([&] { return broken.hasError(); }));
    ASSERT_TRUE(test::waitFor([&] { return broken.error().contains("subjects"); }));
    EXPECT_FALSE(broken.loading());
    EXPECT_FALSE(broken.value());
}

} // namespace

namespace {

TEST(PracticeVocabularies, OnlyExactIdsSelectJambAndTimedMode)
{
    // Ids are matched by exact case, and the two vocabularies do not mix: "jamb" is no mode and
    // "timedExam" is no look. Unknown and null ids count as neither, so a damaged stored value
    // gives an untimed session.
    const struct {
        QString id;
        bool jamb;
        bool timed;
    } cases[] = {{"jamb", true, false},   {"JAMB", false, false},     {"timedExam", false, true},
                 {"timedexam", false, false}, {"waec", false, false}, {QString(), false, false}};
    for (const auto &c : cases) {
        EXPECT_EQ(ExamLook::fromId(c.id) == ExamLook::jamb, c.jamb) << c.id.toStdString();
        EXPECT_EQ(PracticeMode::isTimed(c.id), c.timed) << c.id.toStdString();
    }
    EXPECT_EQ(ExamLook::fromId("jamb").id(), "jamb");
    EXPECT_EQ(PracticeMode::fromId("untimedPractice").label(), "Untimed Study Mode");
}

} // namespace
