// The exam controller over a real database file, with a clock that moves only when told and
// the one-second tick called by hand.

#include "support/futurewait.h"
#include "support/fakeclock.h"

#include "core/database/appdatabase.h"
#include "features/exam/presentation/examcontroller.h"
#include "features/exam/presentation/examcontrollerholder.h"
#include "features/practice/data/practicerepository.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace orvane;
using orvane::test::wait;
using namespace std::chrono_literals;

namespace {

// A database with a three-question bank (correct options A, B, C) and the repositories on it.
class Exam {
public:
    // Members are built in declaration order, which this constructor relies on: clock comes first
    // because both repositories take it, and m_dir precedes m_database because the file path is
    // made from it. Destruction runs the other way, so the database goes before its folder is
    // deleted.
    Exam() : m_database(m_dir.filePath("exam.sqlite"))
    {
        wait(m_database.flush());
        // The 30 minutes here belong to the bank and do not time a paper. createPaper passes its
        // own minutes, and its one-minute papers run out after 60 seconds.
        sql("INSERT INTO question_banks (id, subject_id, exam_level_id, class_level, year, title, duration_minutes, "
            "source_file_name, question_count, imported_at) VALUES ('b1', 'maths', 'junior_waec', 'JSS 3', 2024, "
            "'T', 30, 'f.json', 3, 0)");
        // The index gives the id, the position and the correct letter together: i = 0 makes q0 at
        // position 0 with A, and i = 2 makes q2 at position 2 with C.
        for (int i = 0; i < 3; ++i)
            sql("INSERT INTO questions (id, bank_id, external_id, order_index, question_text, options_json, "
                "correct_option) VALUES (?, 'b1', 'q', ?, 'Text', '{\"A\":\"a\",\"B\":\"b\",\"C\":\"c\"}', ?)",
                QStringLiteral("q%1").arg(i), i, QString(QChar::fromLatin1(char('A' + i))));
        // A single row holds the fault switch inside the database, where a trigger can read it.
        // That lets a test install its trigger before the paper is opened and turn failures on and
        // off later without changing the schema.
        sql("CREATE TABLE fault (failing INTEGER NOT NULL)");
        sql("INSERT INTO fault VALUES (0)");
    }

    // Statement and arguments are captured by value because the lambda is handed to the database
    // to run. Waiting for it here means a test's next line already sees the change.
    template <class... Args> void sql(const std::string &statement, const Args &...args)
    {
        wait(m_database.run([=](db::Connection &c) { c.execute(statement, args...); }));
    }
    // When the query yields no value the result is T(), so a count or number reads as 0 and text
    // as an empty string. A test that must tell NULL from such a default has to ask for it in the
    // SQL, as the COALESCE in studyReselectionClearsTheCheck does.
    template <class T> T value(const std::string &query, const QString &arg)
    {
        return wait(m_database.run([=](db::Connection &c) { return c.scalar<T>(query, arg).value_or(T()); }));
    }
    // Writes of that kind fail while the fault is switched on.
    void failWhile(const char *trigger)
    {
        // The argument is more than a name: it carries the timing, event and table too, as in
        // "refuse_completion BEFORE UPDATE OF status ON exam_sessions". It is spliced in ahead of
        // the WHEN clause, so it must end with the table name. With failing at 0 the condition is
        // false and writes pass.
        sql(std::string("CREATE TRIGGER ") + trigger + " WHEN (SELECT failing FROM fault) = 1 "
            "BEGIN SELECT RAISE(ABORT, 'disk I/O error'); END");
    }
    void setFault(bool on) { sql("UPDATE fault SET failing = ?", on); }

    // Returns the id of the new session. The paper's start comes from the fixture's clock, so time
    // advanced after this call counts against a timed paper even while no controller is open.
    QString createPaper(PracticeMode mode, int minutes = 30, bool feedback = false)
    {
        ExamSessionRequest request;
        request.bankIds = {"b1"};
        request.examLevelId = "junior_waec";
        request.subjectId = "maths";
        request.subjectName = "Mathematics";
        request.yearLabel = "2024";
        request.mode = mode;
        request.durationMinutes = minutes;
        request.instantFeedback = feedback;
        return wait(m_practice.createExamSession(request));
    }

    // With manual ticks no timer runs, so seconds pass for the controller only when a test calls
    // tick(). Tests declare the returned controller after their Exam, which destroys it before the
    // repository and clock it was given.
    std::unique_ptr<ExamController> open(const QString &sessionId)
    {
        auto controller = std::make_unique<ExamController>(sessionId, m_repository, clock,
                                                           ExamController::Ticks::manual);
        controller->load();
        // Loading finishes through the event loop, which qWaitFor keeps running for up to ten
        // seconds. A paper still loading after that aborts the whole run, since every later check
        // would be made on an empty controller.
        if (!QTest::qWaitFor([&] { return !controller->loading(); }, 10000)) qFatal("the paper did not load");
        return controller;
    }

    // Lets the writes the controller started finish and their answers arrive.
    void settle()
    {
        // The order matters: the flush lets the database work finish first, and only then are
        // there answers for processEvents to deliver. The other way round, the controller could
        // still be waiting for its result when the test reads it.
        wait(m_database.flush());
        QCoreApplication::processEvents();
    }

    test::FakeClock clock;
    ExamRepository &repository() { return m_repository; }

private:
    QTemporaryDir m_dir;
    db::AppDatabase m_database;
    PracticeRepository m_practice{m_database, clock};
    ExamRepository m_repository{m_database, clock};
};

} // namespace

class ExamControllerTest : public QObject {
    Q_OBJECT

private slots:
    void reopenedTenMinutesLaterContinuesTheCountdown();
    void opensOnTheStoredQuestion_data();
    void opensOnTheStoredQuestion();
    void reopenedAfterTheDeadlineIsScoredOnLoad();
    void tickCountsAndSavesEveryFifthSecond();
    void tickWithLessThanOneSecondLeftSubmits();
    void failedAutomaticSubmissionStaysStopped();
    void failedManualSubmissionRestartsTheClock();
    void studyReselectionClearsTheCheck();
    void timedPaperHasNoChecks();
    void movesAtBothEndsSaveNothing();
    void saveAndExitStopsTheClockAndSaves();
    void failedAnswerWriteIsShownAndStillScored();
    void holderSharesOneControllerAndDisposesIt();
};

void ExamControllerTest::reopenedTenMinutesLaterContinuesTheCountdown()
{
    Exam exam;
    const QString id = exam.createPaper(PracticeMode::timedExam, 30);
    // No controller exists during these ten minutes, so the time can be known only from the clock
    // and the stored paper, not from counted ticks. 30 minutes are 1800 seconds, and 1800 - 600
    // leaves 1200.
    exam.clock.advance(10min);
    auto controller = exam.open(id);
    QCOMPARE(controller->remainingSeconds(), 1200);
    QCOMPARE(controller->elapsedSeconds(), 600);
    QVERIFY(controller->isTimed());
    QVERIFY(controller->clockRunning());
    QVERIFY(!controller->isSubmitted());
}

void ExamControllerTest::opensOnTheStoredQuestion_data()
{
    // An index outside the paper is pulled to the nearest end. With three questions the valid
    // range is 0 to 2, so -3 opens question 0 and 99 opens question 2.
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("shown");
    QTest::newRow("negative") << -3 << 0;
    QTest::newRow("inside") << 1 << 1;
    QTest::newRow("past the end") << 99 << 2;
}

void ExamControllerTest::opensOnTheStoredQuestion()
{
    QFETCH(int, stored);
    QFETCH(int, shown);
    Exam exam;
    const QString id = exam.createPaper(PracticeMode::untimedPractice);
    // Written straight into the row because the controller clamps its own moves and would not
    // store such an index itself.
    exam.sql("UPDATE exam_sessions SET current_index = ? WHERE id = ?", stored, id);
    QCOMPARE(exam.open(id)->currentIndex(), shown);
}

void ExamControllerTest::reopenedAfterTheDeadlineIsScoredOnLoad()
{
    Exam exam;
    const QString id = exam.createPaper(PracticeMode::timedExam, 30);
    exam.clock.advance(31min);
    // open() returns once loading is over, and the paper is already submitted by then, so scoring
    // an expired paper is part of the load and needs no tick.
    auto controller = exam.open(id);
    QVERIFY(controller->isSubmitted());
    QCOMPARE(controller->remainingSeconds(), 0);
    QVERIFY(!controller->clockRunning());
    QCOMPARE(exam.value<QString>("SELECT status FROM exam_sessions WHERE id = ?", id), QString("completed"));
    // The elapsed time is capped at the length of the paper: 31 minutes passed, yet 1800 seconds
    // are stored and not 1860.
    QCOMPARE(exam.value<int>("SELECT elapsed_seconds FROM exam_sessions WHERE id = ?", id), 1800);
    // Unanswered questions are scored as wrong. Each of the three rows gets 0, where an unscored
    // row would hold NULL and not be counted here.
    QCOMPARE(exam.value<int>("SELECT COUNT(*) FROM session_answers WHERE is_correct = 0 AND session_id = ?", id), 3);
}

void ExamControllerTest::tickCountsAndSavesEveryFifthSecond()
{
    Exam exam;
    const QString id = exam.createPaper(PracticeMode::untimedPractice);
    auto controller = exam.open(id);
    // The clock is not advanced in this test, so on a study paper the elapsed time is a count of
    // ticks. Four ticks change only the controller; the fifth also writes the row.
    for (int i = 0; i < 4; ++i) controller->tick();
    exam.settle();
    QCOMPARE(controller->elapsedSeconds(), 4);
    QCOMPARE(exam.value<int>("SELECT elapsed_seconds FROM exam_sessions WHERE id = ?", id), 0);
    controller->tick();
    exam.settle();
    QCOMPARE(exam.value<int>("SELECT elapsed_seconds FROM exam_sessions WHERE id = ?", id), 5);
    QCOMPARE(controller->remainingSeconds(), 0); // study papers keep the stored value
}

void ExamControllerTest::tickWithLessThanOneSecondLeftSubmits()
{
    Exam exam;
    const QString id = exam.createPaper(PracticeMode::timedExam, 1);
    auto controller = exam.open(id);
    // 60000 - 59100 leaves 900 ms, which counts as 0 whole seconds and ends the paper. A single
    // tick is enough because a timed paper takes its remaining time from the clock and not from
    // the number of ticks.
    exam.clock.advance(59100ms);
    controller->tick();
    QCOMPARE(controller->remainingSeconds(), 0);
    // The clock stops as soon as the submission starts, while the write is still under way. The
    // completed state arrives later through the event loop, hence the QTRY below.
    QVERIFY(controller->isSubmitting());
    QVERIFY(!controller->clockRunning());
    QTRY_VERIFY(controller->isSubmitted());
    QCOMPARE(exam.value<QString>("SELECT status FROM exam_sessions WHERE id = ?", id), QString("completed"));
    QCOMPARE(exam.value<int>("SELECT remaining_seconds FROM exam_sessions WHERE id = ?", id), 0);
}

void ExamControllerTest::failedAutomaticSubmissionStaysStopped()
{
    Exam exam;
    exam.failWhile("refuse_completion BEFORE UPDATE OF status ON exam_sessions");
    const QString id = exam.createPaper(PracticeMode::timedExam, 1);
    auto controller = exam.open(id);
    exam.setFault(true);
    exam.clock.advance(60s);
    controller->tick();
    QTRY_VERIFY(!controller->isSubmitting());
    QCOMPARE(controller->submitError(), ExamController::submitFailedMessage);
    QVERIFY(!controller->isSubmitted());
    // The time is used up, so there is nothing left to count and the clock stays off after the
    // failure. The extra tick below must change nothing; otherwise it would go on adding seconds
    // or submit again by itself.
    QVERIFY(!controller->clockRunning());
    const int elapsed = controller->elapsedSeconds();
    controller->tick();
    QCOMPARE(controller->elapsedSeconds(), elapsed);

    // Retry once the store works again.
    exam.setFault(false);
    controller->submit();
    QTRY_VERIFY(controller->isSubmitted());
    QVERIFY(controller->submitError().isEmpty());
}

void ExamControllerTest::failedManualSubmissionRestartsTheClock()
{
    Exam exam;
    exam.failWhile("refuse_completion BEFORE UPDATE OF status ON exam_sessions");
    const QString id = exam.createPaper(PracticeMode::timedExam, 30);
    auto controller = exam.open(id);
    // This answer is given before the fault is on. The trigger guards only the status column, so
    // the refusal hits the completion of the paper and not the answer.
    controller->selectOption("A");
    exam.setFault(true);
    // The refusal can come back before submit() returns, so only the end state is checked.
    controller->submit();
    QTRY_VERIFY(!controller->isSubmitting());
    QCOMPARE(controller->submitError(), ExamController::submitFailedMessage);
    // About 30 minutes remain, so the student can carry on working after the refusal. This is the
    // opposite of the automatic case, where the time had run out.
    QVERIFY(controller->clockRunning());
    QCOMPARE(exam.value<QString>("SELECT status FROM exam_sessions WHERE id = ?", id), QString("in_progress"));
    // COUNT(is_correct) skips NULLs, so 0 means that no row kept a score from the failed
    // submission.
    QCOMPARE(exam.value<int>("SELECT COUNT(is_correct) FROM session_answers WHERE session_id = ?", id), 0);
}

void ExamControllerTest::studyReselectionClearsTheCheck()
{
    Exam exam;
    const QString id = exam.createPaper(PracticeMode::untimedPractice, 0, true);
    auto controller = exam.open(id);
    QVERIFY(controller->allowInstantFeedback());
    // The column name is spliced in because SQL cannot bind one. COALESCE turns NULL into the text
    // 'null', which keeps "not checked" apart from 0 for wrong and 1 for right.
    const auto stored = [&](const char *column) {
        return exam.value<QString>(std::string("SELECT COALESCE(") + column +
                                       ", 'null') FROM session_answers WHERE order_index = 0 AND session_id = ?",
                                   id);
    };

    controller->checkCurrentAnswer(); // nothing selected yet: nothing to check
    QCOMPARE(controller->currentItem().value("isChecked").toBool(), false);

    controller->selectOption("A");
    controller->checkCurrentAnswer();
    QCOMPARE(controller->currentItem().value("isCorrect"), QVariant(true));
    exam.settle();
    QCOMPARE(stored("is_correct"), QString("1"));

    // Moving from A to B must drop the old verdict both on screen and in the row, or B would be
    // shown with the result that belonged to A. The next check then scores B as wrong.
    controller->selectOption("B");
    QCOMPARE(controller->currentItem().value("isChecked").toBool(), false);
    QVERIFY(controller->currentItem().value("isCorrect").isNull());
    exam.settle();
    QCOMPARE(stored("is_checked"), QString("0"));
    QCOMPARE(stored("is_correct"), QString("null"));

    controller->checkCurrentAnswer();
    QCOMPARE(controller->currentItem().value("isCorrect"), QVariant(false));
    exam.settle();
    QCOMPARE(stored("is_correct"), QString("0"));
    QVERIFY(controller->saveWarning().isEmpty());
}

void ExamControllerTest::timedPaperHasNoChecks()
{
    Exam exam;
    const QString id = exam.createPaper(PracticeMode::timedExam, 30, true);
    // A checked row is planted before the paper is opened, so that a timed paper which cleared or
    // recomputed it would be noticed. The choice of C is wrong for this question, yet the stored 1
    // has to survive.
    exam.sql("UPDATE session_answers SET is_checked = 1, is_correct = 1 WHERE order_index = 0");
    auto controller = exam.open(id);
    QVERIFY(!controller->allowInstantFeedback());
    controller->selectOption("C");
    controller->checkCurrentAnswer();
    QCOMPARE(controller->currentItem().value("isCorrect"), QVariant(true)); // untouched by the new choice
    exam.settle();
    QCOMPARE(exam.value<int>("SELECT is_correct FROM session_answers WHERE order_index = 0 AND session_id = ?", id), 1);
    QCOMPARE(exam.value<QString>("SELECT selected_option FROM session_answers WHERE order_index = 0 AND "
                                 "session_id = ?",
                                 id),
             QString("C"));
}

void ExamControllerTest::movesAtBothEndsSaveNothing()
{
    Exam exam;
    const QString id = exam.createPaper(PracticeMode::untimedPractice);
    auto controller = exam.open(id);
    // updated_at serves as the write detector. The clock is advanced before each move that should
    // do nothing, so a needless save would leave a later time in the row.
    const auto updatedAt = [&] { return exam.value<qint64>("SELECT updated_at FROM exam_sessions WHERE id = ?", id); };
    const qint64 created = updatedAt();

    exam.clock.advance(1min);
    controller->previous();
    exam.settle();
    QCOMPARE(controller->currentIndex(), 0);
    QCOMPARE(updatedAt(), created);

    // Index 7 is clamped to 2, the last question. This is a real move from question 0, so it does
    // save and updated_at has to grow.
    controller->goToIndex(7);
    exam.settle();
    QCOMPARE(controller->currentIndex(), 2);
    QCOMPARE(exam.value<int>("SELECT current_index FROM exam_sessions WHERE id = ?", id), 2);
    const qint64 moved = updatedAt();
    QVERIFY(moved > created);

    exam.clock.advance(1min);
    controller->next();
    exam.settle();
    QCOMPARE(controller->currentIndex(), 2);
    QCOMPARE(updatedAt(), moved);
}

void ExamControllerTest::saveAndExitStopsTheClockAndSaves()
{
    Exam exam;
    const QString id = exam.createPaper(PracticeMode::untimedPractice);
    auto controller = exam.open(id);
    QSignalSpy saved(controller.get(), &ExamController::exitSaved);
    // Three ticks stay below the save on every fifth, so the 3 read from the row at the end can
    // only come from saveAndExit().
    for (int i = 0; i < 3; ++i) controller->tick();
    controller->saveAndExit();
    QVERIFY(!controller->clockRunning());
    QTRY_COMPARE(saved.count(), 1);
    QCOMPARE(exam.value<int>("SELECT elapsed_seconds FROM exam_sessions WHERE id = ?", id), 3);
}

// An answer the student saw as given stays part of the score even when its write failed:
// the failure is shown, the next progress save writes it again, and so does the submission.
void ExamControllerTest::failedAnswerWriteIsShownAndStillScored()
{
    Exam exam;
    // The trigger covers the selected_option column alone. Progress writes to exam_sessions still
    // succeed, and they are what gives the controller its chance to write the lost answer again.
    exam.failWhile("refuse_answers BEFORE UPDATE OF selected_option ON session_answers");
    const QString id = exam.createPaper(PracticeMode::untimedPractice);
    auto controller = exam.open(id);
    const auto storedChoice = [&](int index) {
        return exam.value<QString>("SELECT selected_option FROM session_answers WHERE order_index = " +
                                       std::to_string(index) + " AND session_id = ?",
                                   id);
    };

    exam.setFault(true);
    controller->selectOption("A");
    exam.settle();
    QCOMPARE(controller->saveWarning(), ExamController::answerNotSavedMessage);
    QCOMPARE(controller->currentItem().value("selectedOption").toString(), QString("A"));
    QCOMPARE(controller->answeredCount(), 1);

    for (int i = 0; i < 5; ++i) controller->tick(); // the retry fails as well
    exam.settle();
    QCOMPARE(controller->saveWarning(), ExamController::answerNotSavedMessage);

    exam.setFault(false);
    // These five ticks bring the elapsed time from 5 to 10 seconds and so to the next periodic
    // save, which now gets the answer through and clears the warning.
    for (int i = 0; i < 5; ++i) controller->tick();
    exam.settle();
    QVERIFY(controller->saveWarning().isEmpty());
    QCOMPARE(storedChoice(0), QString("A"));

    exam.setFault(true);
    controller->next();
    controller->selectOption("B");
    exam.settle();
    QCOMPARE(controller->saveWarning(), ExamController::answerNotSavedMessage);
    QVERIFY(storedChoice(1).isEmpty());

    exam.setFault(false);
    controller->submit();
    QTRY_VERIFY(controller->isSubmitted());
    QVERIFY(controller->saveWarning().isEmpty());
    QCOMPARE(storedChoice(1), QString("B"));
    QCOMPARE(exam.value<int>("SELECT answered_count FROM exam_sessions WHERE id = ?", id), 2);
    // A is right for the first question and B for the second. Both count, although the first write
    // of each of them failed.
    QCOMPARE(exam.value<int>("SELECT correct_count FROM exam_sessions WHERE id = ?", id), 2);
}

void ExamControllerTest::holderSharesOneControllerAndDisposesIt()
{
    Exam exam;
    const QString id = exam.createPaper(PracticeMode::untimedPractice);
    ExamControllerHolder holder(exam.repository(), exam.clock, ExamController::Ticks::manual);
    ExamController *first = holder.acquire(id);
    // Each acquire counts as one user of the same controller, so the two calls here need two
    // releases.
    QCOMPARE(holder.acquire(id), first);
    QTRY_VERIFY(first->clockRunning());

    holder.release(id);
    QCOMPARE(holder.find(id), first);
    // The QPointer is taken before the last release because it turns null when the object is
    // deleted. The holder forgets the controller and stops its clock at once but deletes it later
    // from the event loop, which is why first can still be read just below.
    QPointer<ExamController> disposed(first);
    holder.release(id);
    QVERIFY(!holder.find(id));
    QVERIFY(!first->clockRunning());
    QTRY_VERIFY(!disposed);

    ExamController *missing = holder.acquire("no-such-session");
    // An unknown id still yields a controller. It ends its loading in the not-found state and
    // never starts the clock.
    QTRY_VERIFY(!missing->loading());
    QVERIFY(missing->isNotFound());
    QVERIFY(!missing->clockRunning());
}

// The moc include that follows is needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(ExamControllerTest)
#include "tst_examcontroller.moc"
