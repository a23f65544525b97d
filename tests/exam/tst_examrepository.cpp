// Loading, answering and scoring a stored paper.

#include "support/fakeclock.h"
#include "support/testsupport.h"

#include "features/exam/data/examrepository.h"

using namespace orvane;
using orvane::test::await;

namespace {

// Every test gets a fresh database with one exam level, two banks, five questions and the study
// paper s1 over them. Tests reach the repository for the behaviour under test and use plain SQL
// for the rows around it.
class ExamRepositoryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_db.open(false);
        // The repository is an optional because it needs a database that is already open, which is
        // the case only from here on.
        m_repository.emplace(m_db.database(), m_clock);
        sql("INSERT INTO exam_levels (id, name, short_name, description, default_duration_minutes, sort_order) "
            "VALUES ('junior_waec', 'Junior WAEC (BECE)', 'Junior WAEC', 'd', 60, 1)");
        // The two banks differ in their instructions, so a test can tell which of them a paper
        // took its text from.
        sql("INSERT INTO question_banks (id, subject_id, exam_level_id, class_level, year, title, instructions, "
            "duration_minutes, source_file_name, question_count, imported_at) VALUES "
            "('b1', 'maths', 'junior_waec', 'JSS 3', 2024, 'T', 'Answer all questions.', 30, 'f.json', 5, 0), "
            "('b2', 'maths', 'junior_waec', 'JSS 3', 2023, 'T', 'Other bank.', 30, 'g.json', 0, 0)");
        // Correct options A, B, C, A, D; the first question's options are stored B before A.
        const char *correct = "ABCAD";
        // Question ids and external ids differ by a hyphen, q1 against q-1, so mixing them up
        // would find no row. The first question also has numbers among its option values, to be
        // read back as text.
        for (int i = 0; i < 5; ++i)
            sql("INSERT INTO questions (id, bank_id, external_id, order_index, question_text, options_json, "
                "correct_option) VALUES (?, 'b1', ?, ?, 'Text', ?, ?)",
                QStringLiteral("q%1").arg(i + 1), QStringLiteral("q-%1").arg(i + 1), i,
                QString(i == 0 ? R"({"B":"Kano","A":1,"C":2.5})" : R"({"A":"a","B":"b","C":"c","D":"d"})"),
                QString(QChar::fromLatin1(correct[i])));
        addSession("s1", R"(["b1","b2"])");
    }

    template <class... Args> void sql(const std::string &statement, const Args &...args)
    {
        await(m_db.database().run([=](db::Connection &c) { c.execute(statement, args...); }));
    }

    // A study paper over q1..q5, stored in reverse paper order to show that order_index rules.
    void addSession(const QString &id, const QString &bankIdsJson, const QString &level = "junior_waec")
    {
        sql("INSERT INTO exam_sessions (id, exam_level_id, subject_id, subject_name, bank_ids_json, year_label, "
            "exam_look, practice_mode, status, total_questions, duration_seconds, remaining_seconds, started_at, "
            "updated_at) VALUES (?, ?, 'maths', 'Mathematics', ?, '2024', 'waec', 'untimedPractice', "
            "'in_progress', 5, 0, 0, 0, 0)",
            id, level, bankIdsJson);
        // The row for q5 is inserted first and the one for q1 last, so row ids run against
        // order_index and a query without the right ORDER BY would show it.
        for (int i = 4; i >= 0; --i)
            sql("INSERT INTO session_answers (session_id, question_id, order_index) VALUES (?, ?, ?)", id,
                QStringLiteral("q%1").arg(i + 1), i);
    }

    QList<db::SessionAnswer> answers(const QString &sessionId = "s1")
    {
        return await(m_db.database().run([sessionId](db::Connection &c) {
            return db::tables::sessionAnswers.select(c, "WHERE session_id = ? ORDER BY order_index", sessionId);
        }));
    }
    // first() needs at least one row, so the id must belong to a session that exists.
    db::ExamSession session(const QString &id = "s1")
    {
        return await(m_db.database().run(
            [id](db::Connection &c) { return db::tables::examSessions.select(c, "WHERE id = ?", id).first(); }));
    }

    test::TempDatabase m_db;
    test::FakeClock m_clock;
    std::optional<ExamRepository> m_repository;
};

TEST_F(ExamRepositoryTest, LoadsThePaperInOrderWithOptionsAsText)
{
    sql("DELETE FROM questions WHERE id = 'q5'"); // its answer row is no longer part of the paper
    const std::optional<ExamSessionBundle> bundle = await(m_repository->loadSession("s1"));
    ASSERT_TRUE(bundle);
    EXPECT_EQ(bundle->session.id, "s1");
    EXPECT_EQ(bundle->examTitle, "Junior WAEC");
    EXPECT_EQ(bundle->instructions, std::optional<QString>("Answer all questions."));
    QStringList order;
    for (const ExamQuestionItem &item : bundle->items) {
        EXPECT_EQ(item.answer.questionId, item.question.id);
        order << item.question.id;
    }
    EXPECT_EQ(order, QStringList({"q1", "q2", "q3", "q4"}));
    // A list of pairs keeps the options in the order of the stored text, B before A. Parsing
    // through a QJsonObject would return the keys sorted. The numbers 1 and 2.5 arrive as the
    // texts "1" and "2.5".
    const QList<std::pair<QString, QString>> options{{"B", "Kano"}, {"A", "1"}, {"C", "2.5"}};
    EXPECT_EQ(bundle->items[0].options, options);

    // An unknown id gives an empty optional, not an exception.
    EXPECT_FALSE(await(m_repository->loadSession("no-such-session")));
}

TEST_F(ExamRepositoryTest, MissingLevelOrUnreadableBankListLoadsWithFallbacks)
{
    // Title and instructions fall back separately. The instructions come from the first bank in
    // the list, or are absent when the list cannot be read, is empty or names a deleted bank. A
    // missing level changes only the title, to "CBT Practice".
    const struct {
        const char *id;
        const char *bankIds;
        const char *level;
        const char *title;
        std::optional<QString> instructions;
    } cases[] = {
        {"second-bank-first", R"(["b2","b1"])", "junior_waec", "Junior WAEC", "Other bank."},
        {"not-an-array", "b1", "junior_waec", "Junior WAEC", std::nullopt},
        {"an-object", R"({"id":"b1"})", "junior_waec", "Junior WAEC", std::nullopt},
        {"empty-array", "[]", "junior_waec", "Junior WAEC", std::nullopt},
        {"bank-gone", R"(["deleted"])", "junior_waec", "Junior WAEC", std::nullopt},
        {"level-gone", R"(["b1"])", "senior_waec", "CBT Practice", "Answer all questions."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        addSession(c.id, c.bankIds, c.level);
        const std::optional<ExamSessionBundle> bundle = await(m_repository->loadSession(c.id));
        ASSERT_TRUE(bundle);
        EXPECT_EQ(bundle->examTitle, c.title);
        EXPECT_EQ(bundle->instructions, c.instructions);
        // The questions come from the paper's answer rows and not from the bank list, so all five
        // are there even when the list is empty or unreadable.
        EXPECT_EQ(bundle->items.size(), 5);
    }
}

TEST_F(ExamRepositoryTest, UndecodableOptionsFailTheLoad)
{
    // The first text is valid JSON but an array, the second is cut off in the middle. Both make
    // the load fail, unlike an unreadable bank list, because a question without its options cannot
    // be answered.
    sql("UPDATE questions SET options_json = '[\"A\"]' WHERE id = 'q3'");
    EXPECT_THROW(await(m_repository->loadSession("s1")), std::exception);
    sql("UPDATE questions SET options_json = '{\"A\":' WHERE id = 'q3'");
    EXPECT_THROW(await(m_repository->loadSession("s1")), std::exception);
}

TEST_F(ExamRepositoryTest, AnswerWritesTouchOnlyTheirColumns)
{
    const qint64 first = answers()[0].id;
    await(m_repository->markAnswerChecked(first, true));
    await(m_repository->toggleFlag(first, true));
    // The second argument decides whether the check is cleared. With false the earlier check and
    // result stay, as the next lines verify; the call with true further down resets them.
    await(m_repository->saveAnswerSelection(first, false, "A"));
    db::SessionAnswer row = answers()[0];
    EXPECT_TRUE(row.isChecked && row.isCorrect == std::optional<bool>(true) && row.isFlagged);
    EXPECT_EQ(row.answeredAt, std::optional<QDateTime>(m_clock.now()));

    // A new choice in study mode clears the revealed result in the same update.
    m_clock.advance(std::chrono::seconds(30));
    await(m_repository->saveAnswerSelection(first, true, "B"));
    row = answers()[0];
    EXPECT_EQ(row.selectedOption, std::optional<QString>("B"));
    EXPECT_FALSE(row.isChecked);
    // On an optional<bool> this tests whether a value is present. It demands that the result is
    // gone, not that it is false.
    EXPECT_FALSE(row.isCorrect);
    EXPECT_TRUE(row.isFlagged);
    EXPECT_EQ(row.answeredAt, std::optional<QDateTime>(m_clock.now()));

    db::ExamSession expected = session();
    // The answered count is taken from the caller as it stands: 3 is stored although only one row
    // has a choice. Comparing the whole session with a copy changed in these few fields also
    // proves that no other column moved.
    await(m_repository->saveSessionProgress("s1", {.currentIndex = 2, .elapsedSeconds = 40, .remainingSeconds = 20}, 3));
    expected.answeredCount = 3;
    expected.currentIndex = 2;
    expected.elapsedSeconds = 40;
    expected.remainingSeconds = 20;
    expected.updatedAt = m_clock.now();
    EXPECT_EQ(session(), expected);
}

// Answered, lower-case, unanswered and checked rows, plus a row whose last write was lost and
// comes with the submission.
TEST_F(ExamRepositoryTest, SubmissionScoresEveryRowAndCompletesTheSession)
{
    QList<db::SessionAnswer> rows = answers();
    await(m_repository->saveAnswerSelection(rows[0].id, false, "A"));
    await(m_repository->markAnswerChecked(rows[0].id, true));
    await(m_repository->toggleFlag(rows[1].id, true));
    // The lower-case b counts as an answer but not as a correct one, although B is right for q2:
    // the comparison is case-sensitive.
    await(m_repository->saveAnswerSelection(rows[1].id, false, "b"));
    await(m_repository->saveAnswerSelection(rows[4].id, false, "A"));
    // This copy is changed only in memory. The submission has to write it before scoring, or row 2
    // would be scored as unanswered.
    db::SessionAnswer lost = rows[2];
    lost.selectedOption = "C";
    lost.answeredAt = m_clock.now();

    m_clock.advance(std::chrono::minutes(5));
    const db::ExamSession done = await(m_repository->submitSession("s1", {.currentIndex = 3, .elapsedSeconds = 290, .remainingSeconds = 0}, {lost}));

    rows = answers();
    // Row 0 has A and is right, row 1 has a lower-case b, row 2 gets its C from the submission,
    // row 3 is unanswered and row 4 has A where D is right. That makes four answered and two
    // correct.
    const std::optional<bool> expectedCorrect[] = {true, false, true, false, false};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(rows[i].isCorrect, expectedCorrect[i]) << "row " << i;
    EXPECT_TRUE(rows[0].isChecked);
    EXPECT_TRUE(rows[1].isFlagged);
    EXPECT_EQ(rows[2].selectedOption, std::optional<QString>("C"));
    EXPECT_EQ(done, session());
    EXPECT_EQ(done.status, "completed");
    EXPECT_EQ(done.answeredCount, 4);
    EXPECT_EQ(done.correctCount, 2);
    EXPECT_EQ(done.currentIndex, 3);
    // The caller's figure is stored. The clock moved 300 seconds, but the progress passed in says
    // 290.
    EXPECT_EQ(done.elapsedSeconds, 290);
    EXPECT_EQ(done.remainingSeconds, 0);
    EXPECT_EQ(done.completedAt, std::optional<QDateTime>(m_clock.now()));
    EXPECT_EQ(done.updatedAt, m_clock.now());
}

TEST_F(ExamRepositoryTest, FailedSubmissionLeavesThePaperUntouched)
{
    const QList<db::SessionAnswer> before = answers();
    await(m_repository->saveAnswerSelection(before[0].id, false, "A"));
    // The trigger refuses only the change of status, while the answer rows could still be written.
    // Finding no score and no B in them afterwards shows that the whole submission is undone
    // together.
    sql("CREATE TRIGGER refuse_completion BEFORE UPDATE OF status ON exam_sessions "
        "BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    db::SessionAnswer lost = before[1];
    lost.selectedOption = "B";
    EXPECT_THROW(await(m_repository->submitSession("s1", {.currentIndex = 0, .elapsedSeconds = 10, .remainingSeconds = 0}, {lost})), db::DatabaseError);
    const QList<db::SessionAnswer> after = answers();
    for (const db::SessionAnswer &row : after) EXPECT_FALSE(row.isCorrect.has_value());
    EXPECT_FALSE(after[1].selectedOption.has_value());
    EXPECT_EQ(session().status, "in_progress");
}

} // namespace
