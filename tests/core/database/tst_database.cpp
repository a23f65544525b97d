/*
 * Exercises the database layer through typed inserts, updates and selects, constraints,
 * transactions and live queries. The tests hand jobs to db.run or db.transaction, which execute
 * them on a worker thread and return a future; await waits for it and rethrows what the job threw.
 * The row builders use fixed ids that refer to each other, so a bank must be inserted before its
 * questions and a session before its answers. Live queries run again after committed writes to the
 * tables they read.
 */
#include "support/testsupport.h"

#include "core/database/tables.h"

using namespace orvane;
using namespace orvane::db;
using orvane::test::await;

namespace {

// questionCount is stored as given and is not compared with the rows in questions: several tests
// insert this bank with no questions at all.
QuestionBanksCompanion bank(const QString &id, int questionCount = 2, bool archived = false)
{
    QuestionBanksCompanion b;
    b.id = id;
    b.subjectId = "jw_eng";
    b.examLevelId = "junior_waec";
    b.classLevel = "JSS 3";
    b.year = 2024;
    b.title = "English 2024";
    b.durationMinutes = 45;
    b.sourceFileName = id + ".json";
    b.questionCount = questionCount;
    b.isArchived = archived;
    b.importedAt = QDateTime::currentDateTime();
    return b;
}

// Only the id and the bank vary. Two questions of one bank may share externalId and orderIndex, so
// a repeated id is what causes a key clash.
QuestionsCompanion question(const QString &id, const QString &bankId)
{
    QuestionsCompanion q;
    q.id = id;
    q.bankId = bankId;
    q.externalId = "q-1";
    q.orderIndex = 0;
    q.questionText = "Pick A";
    q.optionsJson = R"({"A":"a","B":"b"})";
    q.correctOption = "A";
    return q;
}

// studentId, deadlineAt and answeredCount are left unset on purpose of the row-mapping test, which
// checks what the database puts there.
ExamSessionsCompanion session(const QString &id)
{
    const QDateTime now = QDateTime::currentDateTime();
    ExamSessionsCompanion s;
    s.id = id;
    s.examLevelId = "junior_waec";
    s.subjectId = "jw_eng";
    s.subjectName = "English Studies";
    s.bankIdsJson = R"(["b1"])";
    s.yearLabel = "2024";
    s.examLook = "waec";
    s.practiceMode = "untimedPractice";
    s.status = "in_progress";
    s.totalQuestions = 1;
    s.durationSeconds = 0;
    s.remainingSeconds = 0;
    s.startedAt = now;
    s.updatedAt = now;
    return s;
}

SessionAnswersCompanion answer(const QString &sessionId, int order)
{
    SessionAnswersCompanion a;
    a.sessionId = sessionId;
    // No question q1 needs to exist, as the row-mapping test stores this answer without one. The
    // session does have to exist.
    a.questionId = "q1";
    a.orderIndex = order;
    return a;
}

qint64 count(Database &db, const char *table)
{
    return await(db.run([table](Connection &c) {
        // count(*) gives one row even for an empty table, so the result can be dereferenced.
        return *c.scalar<qint64>(std::string("SELECT count(*) FROM ") + table);
    }));
}

} // namespace

class DatabaseTest : public ::testing::Test {
protected:
    test::TempDatabase temp;
    // Members are initialised in the order of declaration, so temp must stay above this reference.
    // The database is thereby open before the test body starts.
    AppDatabase &db = temp.open(false);
};

TEST_F(DatabaseTest, InsertWithoutARequiredColumnIsRefusedBeforeSqlite)
{
    auto incomplete = bank("b1");
    // Puts the field back to not set, which is different from an empty title.
    incomplete.title = {};
    try {
        await(db.run([&](Connection &c) { tables::questionBanks.insert(c, incomplete); }));
        FAIL() << "insert was not refused";
    } catch (const InvalidDataError &e) {
        // The error has to name the missing column, so that the caller can tell which value was
        // left out.
        EXPECT_NE(std::string(e.what()).find("title"), std::string::npos);
    }
    EXPECT_EQ(count(db, "question_banks"), 0);
}

TEST_F(DatabaseTest, DefaultsNullsAndRowMapping)
{
    await(db.run([](Connection &c) {
        tables::questionBanks.insert(c, bank("b1"));
        tables::examSessions.insert(c, session("s1"));
        tables::sessionAnswers.insert(c, answer("s1", 0));
    }));
    const auto rows = await(db.run([](Connection &c) { return tables::sessionAnswers.select(c); }));
    ASSERT_EQ(rows.size(), 1);
    // The builders did not set these columns. The flag and the counter come back as false and 0,
    // the optional ones as null.
    EXPECT_FALSE(rows[0].selectedOption.has_value());
    EXPECT_FALSE(rows[0].isFlagged);
    EXPECT_FALSE(rows[0].isCorrect.has_value());
    const auto sessions = await(db.run([](Connection &c) { return tables::examSessions.select(c); }));
    ASSERT_EQ(sessions.size(), 1);
    EXPECT_EQ(sessions[0].answeredCount, 0);
    EXPECT_FALSE(sessions[0].studentId.has_value());
    EXPECT_FALSE(sessions[0].deadlineAt.has_value());

    // An update writes only the columns that are set, including an explicit null.
    await(db.run([](Connection &c) {
        SessionAnswersCompanion change;
        // A field has three states: not set, set to a value and set to null. Wrapping the value in
        // an optional sets it; the bare nullopt below writes a null. The second update therefore
        // clears isCorrect and leaves the option B in place.
        change.selectedOption = std::optional<QString>("B");
        change.isCorrect = std::optional<bool>(false);
        tables::sessionAnswers.update(c, change, "session_id = ?", QStringLiteral("s1"));
        SessionAnswersCompanion clear;
        clear.isCorrect = std::nullopt;
        tables::sessionAnswers.update(c, clear, "session_id = ?", QStringLiteral("s1"));
    }));
    const auto after = await(db.run([](Connection &c) { return tables::sessionAnswers.select(c); }));
    EXPECT_EQ(after[0].selectedOption, std::optional<QString>("B"));
    EXPECT_FALSE(after[0].isCorrect.has_value());
    EXPECT_EQ(after[0].questionId, "q1");
}

TEST_F(DatabaseTest, AnswerIdsAscendAndAreNeverReused)
{
    const auto ids = await(db.run([](Connection &c) {
        tables::examSessions.insert(c, session("s1"));
        QList<qint64> out;
        out << tables::sessionAnswers.insert(c, answer("s1", 0));
        out << tables::sessionAnswers.insert(c, answer("s1", 1));
        // Deleting the highest id is the telling case. A plain SQLite rowid table would give that
        // number out again: after 1 and 2, with 2 deleted, the next row would be 2. Here it must
        // be 3.
        c.execute("DELETE FROM session_answers WHERE id = ?", out.last());
        out << tables::sessionAnswers.insert(c, answer("s1", 2));
        return out;
    }));
    EXPECT_EQ(ids[1], ids[0] + 1);
    EXPECT_EQ(ids[2], ids[1] + 1);
}

TEST_F(DatabaseTest, ConstraintsSurfaceAsDatabaseErrors)
{
    auto student = [](const QString &id) {
        StudentUsersCompanion s;
        s.id = id;
        s.username = "ada";
        s.displayName = "Ada";
        s.classLevel = "JSS 1";
        s.passwordHash = "x";
        s.createdAt = QDateTime::currentDateTime();
        return s;
    };
    await(db.run([&](Connection &c) { tables::studentUsers.insert(c, student("u1")); }));
    // The id is new, so the primary key is not what clashes; the username ada is already taken.
    EXPECT_THROW(await(db.run([&](Connection &c) { tables::studentUsers.insert(c, student("u2")); })),
                 DatabaseError);

    auto badBoolean = bank("b2");
    EXPECT_THROW(await(db.run([&](Connection &c) {
                     tables::questionBanks.insert(c, badBoolean);
                     // The insert itself is valid. A typed boolean cannot hold 2, so plain SQL is
                     // needed to reach the constraint in the table.
                     c.execute("UPDATE question_banks SET is_archived = 2 WHERE id = 'b2'");
                 })),
                 DatabaseError);
    // No bank has this id, and outside a deferred check the foreign key fails at the insert
    // itself.
    EXPECT_THROW(await(db.run([&](Connection &c) { tables::questions.insert(c, question("q1", "nowhere")); })),
                 DatabaseError);
}

TEST_F(DatabaseTest, CascadesAndTransactions)
{
    await(db.run([](Connection &c) {
        tables::questionBanks.insert(c, bank("b1"));
        tables::questions.insert(c, question("q1", "b1"));
        tables::questions.insert(c, question("q2", "b1"));
        tables::examSessions.insert(c, session("s1"));
        tables::sessionAnswers.insert(c, answer("s1", 0));
    }));
    await(db.run([](Connection &c) {
        // Only the parents are deleted. The counts of 0 below come from the cascades, from bank to
        // questions and from session to answers.
        c.execute("DELETE FROM question_banks WHERE id = 'b1'");
        c.execute("DELETE FROM exam_sessions WHERE id = 's1'");
    }));
    EXPECT_EQ(count(db, "questions"), 0);
    EXPECT_EQ(count(db, "session_answers"), 0);

    // A failure half-way through a transaction leaves nothing behind.
    EXPECT_THROW(await(db.transaction([](Connection &c) {
                     // The bank and the first question go in without error, so the rollback has
                     // real rows to undo.
                     tables::questionBanks.insert(c, bank("b2"));
                     tables::questions.insert(c, question("q3", "b2"));
                     tables::questions.insert(c, question("q3", "b2")); // duplicate key
                 })),
                 DatabaseError);
    EXPECT_EQ(count(db, "question_banks"), 0);
    EXPECT_EQ(count(db, "questions"), 0);
}

// A deferred foreign-key check fails at COMMIT, after the job itself has returned: the
// caller must see the failure, never the job's value, and nothing may be stored.
TEST_F(DatabaseTest, AFailedCommitFailsTheJobAndKeepsNothing)
{
    auto future = db.transaction([](Connection &c) {
        // With the check deferred, the insert succeeds and the job reaches its return. SQLite
        // switches this setting off again at the end of the transaction, so later jobs get
        // immediate checks.
        c.execScript("PRAGMA defer_foreign_keys = ON");
        tables::questions.insert(c, question("q1", "no-such-bank"));
        return 42;
    });
    // A blocking wait, as the command-line tool does: it must not return the value early.
    EXPECT_THROW(future.result(), DatabaseError);
    // The value 42 must not be stored in the future before the commit succeeds, or a caller could
    // read it despite the failure.
    EXPECT_EQ(future.resultCount(), 0);
    EXPECT_EQ(count(db, "questions"), 0);

    // The worker goes on normally afterwards.
    EXPECT_EQ(await(db.transaction([](Connection &c) {
                  tables::questionBanks.insert(c, bank("b1"));
                  return c.changes();
              })),
              1);
}

TEST_F(DatabaseTest, DateTimesKeepWholeSeconds)
{
    const QDateTime withMillis = QDateTime::fromMSecsSinceEpoch(1700000000123);
    auto b = bank("b1");
    b.importedAt = withMillis;
    const auto rows = await(db.run([&](Connection &c) {
        tables::questionBanks.insert(c, b);
        return tables::questionBanks.select(c);
    }));
    // The 123 milliseconds are dropped: 1700000000123 ms is stored as 1700000000 s. A value
    // compared after a round trip must therefore have whole seconds.
    EXPECT_EQ(rows[0].importedAt, QDateTime::fromSecsSinceEpoch(1700000000));
    // Read back as local time, so screens and documents show the computer's clock.
    EXPECT_EQ(rows[0].importedAt.offsetFromUtc(), QDateTime::fromSecsSinceEpoch(1700000000).offsetFromUtc());
}

TEST_F(DatabaseTest, JobsRunInSubmissionOrder)
{
    QList<QFuture<void>> futures;
    // The jobs share ownership of the list, and it is read here only after all fifty have been
    // awaited. It has no lock, so this relies on jobs running one at a time.
    auto order = std::make_shared<QList<int>>();
    for (int i = 0; i < 50; ++i) futures << db.run([order, i](Connection &) { order->append(i); });
    for (auto &f : futures) await(f);
    QList<int> expected;
    for (int i = 0; i < 50; ++i) expected << i;
    EXPECT_EQ(*order, expected);
}

TEST_F(DatabaseTest, LiveQueriesFollowWritesToTheTablesTheyRead)
{
    int runs = 0;
    auto *total = db.watch<qint64>(
        [&runs](Connection &c) {
            ++runs; // worker thread; read only after the worker is idle
            return *c.scalar<qint64>("SELECT count(*) FROM questions");
        },
        &db);
    test::settle(db, total);
    EXPECT_EQ(total->value(), std::optional<qint64>(0));
    // The number of runs so far is taken as a baseline, so the test does not depend on how often
    // the first load ran the query.
    const int afterFirst = runs;

    // A write to another table does not re-run it.
    await(db.run([](Connection &c) { tables::examSessions.insert(c, session("s1")); }));
    test::settle(db, total);
    EXPECT_EQ(runs, afterFirst);

    await(db.run([](Connection &c) {
        tables::questionBanks.insert(c, bank("b1"));
        tables::questions.insert(c, question("q1", "b1"));
    }));
    // The write is finished, but the new value arrives later through the event loop, so the test
    // polls for it instead of reading it at once.
    EXPECT_TRUE(test::waitFor([&] { return total->value() == std::optional<qint64>(1); }));

    // Rows removed by a cascade count as a write to the child table.
    await(db.run([](Connection &c) { c.execute("DELETE FROM question_banks"); }));
    EXPECT_TRUE(test::waitFor([&] { return total->value() == std::optional<qint64>(0); }));

    // A rolled-back transaction changes nothing and re-runs nothing.
    const int beforeRollback = runs;
    // The job writes to the watched table before it throws, so a re-run triggered by the write and
    // not by the commit would be counted here.
    EXPECT_THROW(await(db.transaction([](Connection &c) {
                     tables::questionBanks.insert(c, bank("b9"));
                     tables::questions.insert(c, question("q9", "b9"));
                     throw DatabaseError("stop");
                 })),
                 DatabaseError);
    test::settle(db, total);
    EXPECT_EQ(runs, beforeRollback);
    // The query captures the local counter by reference, so it must be gone before this function
    // returns.
    delete total;
}

TEST_F(DatabaseTest, LiveQueryReportsErrorsAndSurvivesItsOwner)
{
    // The table does not exist, so the query throws before the dereference. The live query must
    // then stop loading and hold an error without a value.
    auto *broken = db.watch<qint64>([](Connection &c) { return *c.scalar<qint64>("SELECT nope FROM nowhere"); });
    test::settle(db, broken);
    EXPECT_FALSE(broken->loading());
    EXPECT_TRUE(broken->hasError());
    EXPECT_FALSE(broken->value().has_value());

    // Deleting a live query while writes are in flight must not deliver into freed memory.
    auto *gone = db.watch<qint64>([](Connection &c) { return *c.scalar<qint64>("SELECT count(*) FROM questions"); });
    await(db.run([](Connection &c) { tables::questionBanks.insert(c, bank("b1")); }));
    // The futures are dropped without waiting, so these inserts may still be queued when the live
    // query is deleted.
    for (int i = 0; i < 20; ++i)
        db.run([i](Connection &c) { tables::questions.insert(c, question(QString("q%1").arg(i), "b1")); });
    delete gone;
    // First the worker finishes the queued jobs, then the event loop delivers what they posted to
    // this thread. A result still addressed to the deleted query would be delivered at this point.
    await(db.flush());
    QCoreApplication::processEvents();
    delete broken;
    // Deleting a reader cancels no writes: all twenty inserts must be stored.
    EXPECT_EQ(count(db, "questions"), 20);
}
