// The student dashboard in a real offscreen window over a real database file.

#include "support/screenharness.h"

#include "features/practice/presentation/studentdashboardcontroller.h"

#include <QAbstractItemModelTester>
#include <QRegularExpression>
#include <QSignalSpy>

#include <ctime>

using namespace orvane;
using orvane::test::Screen;

namespace {

// QTRY_VERIFY_WITH_TIMEOUT keeps the event loop turning while it waits, so work that finishes
// through the main thread can still complete.
template <class T> T await(QFuture<T> future)
{
    // On a timeout the macro executes a bare return, which would not compile in a function
    // returning T, hence the void lambda. The failure is recorded there, but await goes on to
    // result(), which blocks until the future has a value.
    [&] { QTRY_VERIFY_WITH_TIMEOUT(future.isFinished(), 20000); }();
    return future.result();
}

// The separator between the parts of a card's subtitle and of the profile line. The finish date
// contains the same character inside its own text.
const QString bullet = QString::fromUtf8(" \u2022 ");

// 15 Mar 2026 14:05 and 2 Jan 2026 09:07, UTC.
constexpr qint64 march15 = 1773583500;
// Seconds since the epoch, and far larger than the small update times of the other papers, so a
// paper stamped with it sorts first in a newest-first list.
constexpr qint64 january2 = 1767344820;

// One exam_sessions row in the order the brace lists in storePapers() fill it, so moving a field
// silently shifts their values. The strings are borrowed pointers and must outlive the call to
// store().
struct Paper {
    const char *id;
    const char *student;
    const char *level;
    const char *subject;
    const char *years;
    const char *look;
    const char *mode;
    const char *status;
    int total;
    int answered;
    int correct;
    int remaining;
    qint64 updatedAt;
    std::optional<qint64> completedAt;
};

// Columns the tests do not vary get constants here: subject id 's', an empty bank list, 600
// seconds of duration and a start time of 0.
void store(Screen &screen, const Paper &p)
{
    // The %13 marker stands outside quotes, so the word NULL becomes a real SQL null and a present
    // time becomes a number.
    const QString completed = p.completedAt ? QString::number(*p.completedAt) : QStringLiteral("NULL");
    // The eight texts go into %1 to %8 in one call. Each later arg() fills the lowest marker still
    // left, so the chain must follow the marker order: completed takes %13 before updatedAt takes
    // %14, the reverse of their order in Paper.
    screen.sql(QStringLiteral("INSERT INTO exam_sessions (id, student_id, exam_level_id, subject_id, subject_name, "
                              "bank_ids_json, year_label, exam_look, practice_mode, status, total_questions, "
                              "answered_count, correct_count, duration_seconds, remaining_seconds, started_at, "
                              "completed_at, updated_at) VALUES ('%1', '%2', '%3', 's', '%4', '[]', '%5', '%6', "
                              "'%7', '%8', %9, %10, %11, 600, %12, 0, %13, %14)")
                   .arg(p.id, p.student, p.level, p.subject, p.years, p.look, p.mode, p.status)
                   .arg(p.total)
                   .arg(p.answered)
                   .arg(p.correct)
                   .arg(p.remaining)
                   .arg(completed)
                   .arg(p.updatedAt)
                   .toStdString());
}

// Runs the query through the app's own database object and waits for the answer. A query that
// gives no value comes back as -1, so it cannot pass for a real count of 0.
qint64 count(Screen &screen, const char *query)
{
    return await(screen.context()->database().run([=](db::Connection &c) { return c.scalar<qint64>(query); }))
        .value_or(-1);
}

// Signs a student up and in.
AuthUser signIn(Screen &screen, const QString &username, const QString &name)
{
    // The returned user carries the id that storePapers() needs to tie papers to this student.
    const AuthUser user = await(screen.context()->authRepository().signUp({username, name, QStringLiteral("pass1"),
                                                                           QStringLiteral("JSS 2")}));
    // Setting the current student directly signs the user in without going through the sign-in
    // screen, so this has to happen before /student is opened.
    screen.context()->currentStudent()->setValue(user);
    return user;
}

// If the text item is not found, the result names the card, as in "<no unfinished_t1>", so the
// comparison fails readably instead of dereferencing null.
QString subtitle(Screen &screen, const QString &card)
{
    QQuickItem *text = screen.child(card, QStringLiteral("sessionSubtitle"));
    return text ? text->property("text").toString() : QStringLiteral("<no %1>").arg(card);
}

// The keys in row order, so one comparison checks both which sessions a list holds and how they
// are sorted.
QStringList ids(const LiveListModel *list)
{
    QStringList out;
    for (const LiveListModel::Row &row : list->rows()) out << row.key;
    return out;
}

} // namespace

// Each test builds its own Screen, so papers and sign-in state are set up afresh. m_studentId is
// the shared state: a test must assign it from signIn() before calling storePapers().
class StudentDashboardScreenTest : public QObject {
    Q_OBJECT

    QString m_studentId;

    // The signed-in student's five papers of every kind, another student's paper, and one
    // with a status neither list shows.
    void storePapers(Screen &screen)
    {
        // Keeps the UTF-8 bytes alive for the whole method, because me points into this array.
        const QByteArray s = m_studentId.toUtf8();
        const char *me = s.constData();
        // The 61 seconds left are chosen to show rounding: the card must say 2 minutes, not 1.
        store(screen, {"t1", me, "junior_waec", "Mathematics", "2025", "waec", "timedExam", "in_progress", 10, 3, 0, 61, 500, {}});
        // The look 'nova' is neither of the two the cards name; the test expects it to be labelled
        // "WAEC Look".
        store(screen, {"t0", me, "junior_waec", "Basic Science", "2025", "nova", "timedExam", "in_progress", 4, 0, 0, 0, 450, {}});
        // An untimed paper, whose card shows the study mode where the others show minutes. Its
        // update time of 400 puts it last among the unfinished ones.
        store(screen, {"t2", me, "junior_waec", "English Studies", "2025, 2024", "jamb", "untimedPractice", "in_progress", 5, 0, 0, 0, 400, {}});
        store(screen, {"c1", me, "junior_waec", "English Studies", "2024", "waec", "timedExam", "completed", 9, 9, 7, 0, 300, march15});
        // Covers two edge cases at once: zero questions, where a percentage would divide by zero,
        // and no completion time, so the date has to come from updatedAt.
        store(screen, {"c2", me, "senior_waec", "Physics", "Random Mix (All Years)", "jamb", "untimedPractice", "completed", 0, 0, 0, 0, january2, {}});
        store(screen, {"x1", me, "junior_waec", "French", "2025", "waec", "timedExam", "abandoned", 5, 0, 0, 0, 600, {}});
        // Completed, and at 700 newer than c1, so it would show up in the history if the list were
        // not limited to the signed-in student.
        store(screen, {"o1", "someone-else", "junior_waec", "French", "2025", "waec", "timedExam", "completed", 5, 5, 5, 0, 700, 700});
        // Gives t2 child rows, so the discard test can check that answers leave and return
        // together with their session.
        screen.sql("INSERT INTO session_answers (session_id, question_id, order_index) VALUES ('t2', 'q1', 0), "
                   "('t2', 'q2', 1)");
    }

    // Finds the controller among the QObject descendants of the dashboard item. Returns null while
    // that screen is not present, so call it after the dashboard has opened.
    StudentDashboardController *controller(Screen &screen)
    {
        QQuickItem *dashboard = screen.item(QStringLiteral("studentDashboardScreen"));
        return dashboard ? dashboard->findChild<StudentDashboardController *>() : nullptr;
    }

private slots:
    void initTestCase()
    {
        // Dates on the cards are local times; fix the zone so the expected texts hold anywhere.
        qputenv("TZ", "UTC");
        // Makes the C library read TZ again; it must follow qputenv, or the old zone could stay in
        // force.
        tzset();
    }

    void init()
    {
        // Turns a warning that mentions the app's QML files or IconItem into a test failure. Qt
        // Test drops such patterns when a test function ends, so they are set here, before each
        // one, and not in initTestCase().
        QTest::failOnWarning(QRegularExpression(QStringLiteral("qrc:/qt/qml/Orvane/|IconItem")));
    }

    void greetingAndBothLists()
    {
        Screen screen;
        m_studentId = signIn(screen, QStringLiteral("ngozi.eze"), QStringLiteral("ngozi Eze")).id;
        storePapers(screen);
        QVERIFY(screen.open(QStringLiteral("/student")));
        // The cards appear some time after the screen opens, so wait for one before the plain
        // comparisons below, which do not retry.
        QTRY_VERIFY(screen.shown("completed_c1"));
        QCOMPARE(screen.text("appBarTitle"), QStringLiteral("Student Dashboard"));
        // The avatar letter is upper case although the name was typed with a small n; the welcome
        // text keeps the name as typed.
        QCOMPARE(screen.text("avatarLetter"), QStringLiteral("N"));
        QCOMPARE(screen.text("welcomeText"), QStringLiteral("Welcome, ngozi Eze"));
        QCOMPARE(screen.text("profileLine"), "Username: @ngozi.eze" + bullet + "Class: JSS 2");

        QVERIFY(screen.shown("unfinishedHeading"));
        // Update times 500, 450 and 400, newest first, although t0 was stored after t1 and before
        // t2 with a smaller id.
        QCOMPARE(ids(controller(screen)->unfinished()), (QStringList{"t1", "t0", "t2"}));
        QCOMPARE(ids(controller(screen)->completed()), (QStringList{"c2", "c1"})); // most recently updated first
        QCOMPARE(screen.child("unfinished_t1", "sessionTitle")->property("text").toString(),
                 QStringLiteral("Mathematics (2025)"));
        // 61 seconds round up to 2 minutes, while t0's 0 seconds below stay at 0.
        QCOMPARE(subtitle(screen, "unfinished_t1"), "Answered 3/10" + bullet + "2 min remaining" + bullet + "WAEC Look");
        QCOMPARE(subtitle(screen, "unfinished_t0"), "Answered 0/4" + bullet + "0 min remaining" + bullet + "WAEC Look");
        QCOMPARE(subtitle(screen, "unfinished_t2"),
                 "Answered 0/5" + bullet + "Untimed Study Mode" + bullet + "JAMB Look");

        // The year label is wrapped in brackets as it stands, so a label with its own brackets
        // gives a nested pair.
        QCOMPARE(screen.child("completed_c2", "sessionTitle")->property("text").toString(),
                 QStringLiteral("Physics (Random Mix (All Years))"));
        // 7 of 9 is 0.7777..., shown with one decimal as 77.8%, and 14:05 becomes 2:05 PM.
        QCOMPARE(subtitle(screen, "completed_c1"), "Score: 7/9 (77.8%)" + bullet + "Distinction (A1)" + bullet +
                                                      QString::fromUtf8("15 Mar 2026 \u2022 2:05 PM"));
        // No questions: 0.0% and F9; no completion time: the last update's.
        QCOMPARE(subtitle(screen, "completed_c2"), "Score: 0/0 (0.0%)" + bullet + QString::fromUtf8("F9 \u2014 Fail") +
                                                      bullet + QString::fromUtf8("2 Jan 2026 \u2022 9:07 AM"));
        QQuickItem *a1 = screen.child("completed_c1", "gradeCode");
        QCOMPARE(a1->property("text").toString(), QStringLiteral("A1"));
        QCOMPARE(a1->property("color").value<QColor>(), QColor(0xFF15803D));
        QCOMPARE(screen.child("completed_c1", "gradeBadge")->property("color").value<QColor>(), QColor(0xFFDCFCE7));
        QCOMPARE(screen.child("completed_c2", "gradeCode")->property("color").value<QColor>(), QColor(0xFFB91C1C));
        QVERIFY(!screen.shown("emptyHistoryCard"));
        // The other student's paper and the abandoned one must have no card; x1 is looked for in
        // both lists because its status belongs to neither.
        QVERIFY(!screen.item("completed_o1") && !screen.item("completed_x1") && !screen.item("unfinished_x1"));
        screen.grab(QStringLiteral("student_dashboard"));
        // The new size reaches the screen item through the event loop, so wait for the width
        // before grabbing, or the picture may show the old layout.
        for (const int width : {1280, 700}) {
            screen.view()->resize(width, 720);
            QTRY_COMPARE(screen.item("studentDashboardScreen")->width(), qreal(width));
            screen.grab(QStringLiteral("student_dashboard_%1").arg(width));
        }

        // A paper submitted elsewhere moves to the history at once, as a removal and an insert.
        QAbstractItemModelTester unfinishedTester(controller(screen)->unfinished(),
                                                  QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Both testers are attached before the row moves, so they check the signals the models
        // send during the change and report a broken sequence as a test failure.
        QAbstractItemModelTester completedTester(controller(screen)->completed(),
                                                 QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy resets(controller(screen)->completed(), &QAbstractItemModel::modelReset);
        // A QPointer turns null when its item is destroyed, so the later check proves that the
        // card survived, not that a new one took its place.
        const QPointer<QQuickItem> c2 = screen.item("completed_c2");
        // Writes to the database without telling the controller, so the lists have to notice the
        // change themselves. The update time 900 lies between c1's 300 and c2's January date,
        // which places t1 in the middle of the history.
        screen.sql("UPDATE exam_sessions SET status = 'completed', correct_count = 3, completed_at = 900, "
                   "updated_at = 900 WHERE id = 't1'");
        QTRY_VERIFY(screen.item("completed_t1"));
        // Checked without waiting: once the card is in the history, the unfinished one must
        // already be gone.
        QVERIFY(!screen.item("unfinished_t1"));
        // 3 correct out of 10 is 30%, which grades as F9.
        QCOMPARE(screen.child("completed_t1", "gradeCode")->property("text").toString(), QStringLiteral("F9"));
        QCOMPARE(ids(controller(screen)->completed()), (QStringList{"c2", "t1", "c1"}));
        QVERIFY(c2 && c2 == screen.item("completed_c2"));
        // A model reset would rebuild all cards and lose the view's state; the move has to arrive
        // as row changes.
        QCOMPARE(resets.count(), 0);
    }

    // The delete button discards at once; the notice's Undo brings back the very same rows;
    // without Undo the session stays gone.
    void discardAtOnceWithUndo()
    {
        Screen screen;
        m_studentId = signIn(screen, QStringLiteral("ada"), QStringLiteral("Ada Obi")).id;
        storePapers(screen);
        // Fills one answer with values a freshly made row would not have, so an Undo that merely
        // recreated blank answers would fail the comparison.
        screen.sql("UPDATE session_answers SET selected_option = 'C', is_flagged = 1, answered_at = 77 "
                   "WHERE session_id = 't2' AND order_index = 1");
        // Reads the session and its answers in one database job. It is called before the discard
        // and after the Undo, and ordering by id keeps the two results comparable.
        const auto rows = [&] {
            return await(screen.context()->database().run([](db::Connection &c) {
                return std::pair(db::tables::examSessions.select(c, "WHERE id = 't2'"),
                                 db::tables::sessionAnswers.select(c, "WHERE session_id = 't2' ORDER BY id"));
            }));
        };
        const auto before = rows();
        // Without these size checks, two empty results would compare equal later and the Undo
        // check would prove nothing.
        QCOMPARE(before.first.size(), 1);
        QCOMPARE(before.second.size(), 2);
        QVERIFY(screen.open(QStringLiteral("/student")));
        QTRY_VERIFY(screen.shown("unfinished_t2"));
        Notices *notices = screen.context()->notices();
        StudentDashboardController *dashboard = controller(screen);
        QAbstractItemModelTester unfinishedTester(dashboard->unfinished(),
                                                  QAbstractItemModelTester::FailureReportingMode::QtTest);
        QAbstractItemModelTester completedTester(dashboard->completed(),
                                                 QAbstractItemModelTester::FailureReportingMode::QtTest);
        // The testers and spies must exist before the first click, so that they cover the discard
        // as well as the Undo.
        QSignalSpy unfinishedResets(dashboard->unfinished(), &QAbstractItemModel::modelReset);
        QSignalSpy completedResets(dashboard->completed(), &QAbstractItemModel::modelReset);
        // The cards the discard and the Undo do not touch stay the very same items.
        const QPointer<QQuickItem> t1 = screen.item("unfinished_t1");
        const QPointer<QQuickItem> c1 = screen.item("completed_c1");

        screen.click(screen.child("unfinished_t2", "discardButton"));
        QTRY_VERIFY(!screen.item("unfinished_t2"));
        QCOMPARE(ids(dashboard->unfinished()), (QStringList{"t1", "t0"}));
        // The click acts straight away, with no confirmation dialog in between; the notice's Undo
        // is the way back.
        QVERIFY(!screen.item("discardDialog"));
        QCOMPARE(count(screen, "SELECT COUNT(*) FROM exam_sessions WHERE id = 't2'"), 0);
        QCOMPARE(count(screen, "SELECT COUNT(*) FROM session_answers WHERE session_id = 't2'"), 0);
        // storePapers() stored seven sessions over both students, so six remain.
        QCOMPARE(count(screen, "SELECT COUNT(*) FROM exam_sessions"), 6); // nothing else went
        QTRY_VERIFY(screen.shown("noticeBar"));
        QCOMPARE(screen.text("noticeText"), StudentDashboardController::discardedNotice);
        QCOMPARE(screen.text("noticeAction"), QStringLiteral("Undo"));
        screen.grab(QStringLiteral("student_dashboard_discarded"));

        screen.click(QStringLiteral("noticeAction"));
        QTRY_VERIFY(screen.shown("unfinished_t2"));
        // t2 returns to the last place because its old update time of 400 is restored; a fresh
        // timestamp would have put it first.
        QCOMPARE(ids(dashboard->unfinished()), (QStringList{"t1", "t0", "t2"})); // back in its place
        QVERIFY(rows() == before);
        QVERIFY(t1 && t1 == screen.item("unfinished_t1"));
        QVERIFY(c1 && c1 == screen.item("completed_c1"));
        QCOMPARE(unfinishedResets.count() + completedResets.count(), 0);
        QCOMPARE(count(screen, "SELECT COUNT(*) FROM exam_sessions"), 7);

        // Without Undo (the notice timed out or was replaced) the session stays gone.
        screen.click(screen.child("unfinished_t2", "discardButton"));
        QTRY_VERIFY(!screen.item("unfinished_t2"));
        // The notice has to be up before it is dismissed, or the dismissal would come too early
        // and the Undo would still be on offer afterwards.
        QTRY_VERIFY(notices->visible());
        notices->dismiss();
        // Triggering the action after the dismissal must do nothing: the Undo ends with its
        // notice.
        notices->triggerAction();
        // Lets queued work run first, so a restore set off by mistake has a chance to show in the
        // counts below.
        QCoreApplication::processEvents();
        QCOMPARE(count(screen, "SELECT COUNT(*) FROM exam_sessions WHERE id = 't2'"), 0);
        QCOMPARE(count(screen, "SELECT COUNT(*) FROM session_answers WHERE session_id = 't2'"), 0);
        QVERIFY(!screen.item("unfinished_t2"));
    }

    // A 200-character name and a long username are cut to fit: the banner keeps its button
    // and its height, and the other student screens keep their controls in the window.
    void longNamesStayInsideTheWindow()
    {
        Screen screen;
        // The phrase has 22 characters, so ten rounds give 220 and the cut leaves exactly 200. The
        // result ends in "Ol", not in a space.
        QString name;
        while (name.size() < 200) name += QStringLiteral("Oluwaseun Chukwuemeka ");
        name = name.left(200);
        const QString username = QString(60, QLatin1Char('u'));
        // The row is written directly, without signUp(). The same id, names and class are then set
        // as the current student, so the password hash is never needed.
        screen.sql(QStringLiteral("INSERT INTO student_users (id, username, display_name, class_level, password_hash, "
                                  "created_at) VALUES ('s1', '%1', '%2', 'SSS 2', 'x', 0)")
                       .arg(username, name)
                       .toStdString());
        screen.context()->currentStudent()->setValue(AuthUser{"s1", username, name, "SSS 2"});
        QVERIFY(screen.open(QStringLiteral("/student")));
        screen.view()->resize(1280, 720);
        QTRY_COMPARE(screen.item("studentDashboardScreen")->width(), 1280.0);
        // True when the item exists, is visible and lies wholly within the window. Its rectangle
        // is mapped to scene coordinates first, since its own position is relative to its parent.
        const auto inWindow = [&](const QString &item) {
            QQuickItem *found = screen.item(item);
            if (!found || !found->isVisible()) return false;
            const QRectF at = found->mapRectToScene(QRectF(0, 0, found->width(), found->height()));
            return QRectF(0, 0, screen.view()->width(), screen.view()->height()).contains(at);
        };

        QTRY_VERIFY(screen.shown("emptyHistoryCard"));
        QVERIFY(inWindow("startPracticeButton"));
        QVERIFY(inWindow("newPracticeButton"));
        QVERIFY(inWindow("signOutButton"));
        QVERIFY(screen.item("dashboardHeader")->height() < 160);
        QVERIFY(inWindow("emptyHistoryCard")); // the lists are not pushed out of sight
        // The text property still holds the full name; the shortening happens in drawing, which
        // the truncated property reports.
        QVERIFY(screen.text("welcomeText").endsWith(name));
        QVERIFY(screen.item("welcomeText")->property("truncated").toBool());
        screen.grab(QStringLiteral("student_dashboard_long_name_1280"));
        screen.view()->resize(600, 720);
        QTRY_COMPARE(screen.item("studentDashboardScreen")->width(), 600.0);
        QVERIFY(inWindow("startPracticeButton"));
        screen.grab(QStringLiteral("student_dashboard_long_name_600"));

        // The home screen and the practice setup, from the dashboard's buttons.
        screen.view()->resize(1280, 720);
        screen.click(QStringLiteral("homeButton"));
        QTRY_VERIFY(screen.shown("homeTopBar"));
        QTRY_VERIFY(inWindow("studentButton"));
        QVERIFY(inWindow("signOutButton"));
        screen.grab(QStringLiteral("home_long_name_1280"));
        // The test left the dashboard through the home button, so it returns by route to reach the
        // practice setup from there.
        screen.context()->router()->go(QStringLiteral("/student"));
        QTRY_VERIFY(screen.shown("newPracticeButton"));
        screen.click(QStringLiteral("newPracticeButton"));
        QTRY_VERIFY(screen.item("practiceSetupScreen"));
        screen.grab(QStringLiteral("practice_setup_long_name_1280"));
    }

    // Each button and where it leads: go replaces the history, push stacks on the dashboard.
    void navigation_data()
    {
        // An empty card means the button is looked up on the whole screen; otherwise it is looked
        // up inside that card, since each card has its own. The history column lists routes from
        // oldest to current.
        QTest::addColumn<QString>("card");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QStringList>("history");
        QTest::newRow("resume") << "unfinished_t1" << "resumeButton" << QStringList{"/exam/t1"};
        QTest::newRow("review") << "completed_c1" << "reviewButton" << QStringList{"/", "/student", "/review/c1"};
        QTest::newRow("new practice") << "" << "newPracticeButton" << QStringList{"/", "/student", "/practice/setup"};
        QTest::newRow("start practice") << "" << "startPracticeButton"
                                        << QStringList{"/", "/student", "/practice/setup"};
        QTest::newRow("home") << "" << "homeButton" << QStringList{"/"};
    }
    void navigation()
    {
        QFETCH(QString, card);
        QFETCH(QString, button);
        QFETCH(QStringList, history);
        Screen screen;
        m_studentId = signIn(screen, QStringLiteral("ada"), QStringLiteral("Ada Obi")).id;
        storePapers(screen);
        QVERIFY(screen.open(QStringLiteral("/student")));
        QTRY_VERIFY(screen.shown("completed_c1"));
        if (card.isEmpty()) screen.click(button);
        else screen.click(screen.child(card, button));
        // There is no waiting here: the click must have changed the route by the time it returns.
        QCOMPARE(screen.context()->router()->history(), history);
        QVERIFY(screen.context()->currentStudent()->signedIn());
    }

    // Signing out leaves "/" as the sole history entry, so there is no dashboard underneath to go
    // back to.
    void signOutEndsAtHome()
    {
        Screen screen;
        signIn(screen, QStringLiteral("ada"), QStringLiteral("Ada Obi"));
        QVERIFY(screen.open(QStringLiteral("/student")));
        QTRY_VERIFY(screen.shown("signOutButton"));
        screen.click(QStringLiteral("signOutButton"));
        QCOMPARE(screen.context()->router()->history(), QStringList{"/"});
        QVERIFY(!screen.context()->currentStudent()->signedIn());
    }

    // With no sessions stored, the empty card takes the place of the history and the unfinished
    // heading stays hidden. Its practice button stacks the setup on the dashboard, as the others
    // do.
    void noPapersYet()
    {
        Screen screen;
        signIn(screen, QStringLiteral("ada"), QStringLiteral("Ada Obi"));
        QVERIFY(screen.open(QStringLiteral("/student")));
        QTRY_VERIFY(screen.shown("emptyHistoryCard"));
        QVERIFY(!screen.shown("unfinishedHeading"));
        screen.click(QStringLiteral("firstPracticeButton"));
        QCOMPARE(screen.context()->router()->history(), (QStringList{"/", "/student", "/practice/setup"}));
    }

    // The guard normally keeps signed-out visitors away; the controller still offers a way on.
    void signedOutOffersSignInOrGuestPractice()
    {
        // The controller is built directly on the context, with no screen opened and nobody signed
        // in, so the route guard plays no part. Both calls replace the history, so the second
        // leaves no trace of /auth.
        Screen screen;
        StudentDashboardController dashboard(screen.context());
        QVERIFY(!dashboard.signedIn());
        QCOMPARE(dashboard.unfinished()->count() + dashboard.completed()->count(), 0);
        dashboard.signIn();
        QCOMPARE(screen.context()->router()->history(), QStringList{"/auth"});
        dashboard.guestPractice();
        QCOMPARE(screen.context()->router()->history(), QStringList{"/practice/setup"});
    }
};

// Supplies main() and runs the private slots. The moc file comes after it because a Q_OBJECT class
// defined in a .cpp needs its generated code included once the class is complete.
QTEST_MAIN(StudentDashboardScreenTest)
#include "tst_studentdashboardscreen.moc"
