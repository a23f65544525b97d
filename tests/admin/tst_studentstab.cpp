// The Students tab and the student operations behind it, in a real offscreen window over a
// real database file.

#include "support/screenharness.h"

#include "core/database/usererror.h"
#include "core/security/passwordhasher.h"
#include "features/admin/presentation/studentstabcontroller.h"

#include <QAbstractItemModelTester>
#include <QRegularExpression>

using namespace orvane;
using orvane::test::Screen;

namespace {

// Listed by display name: u4 (no name), u1 Ada Obi (SSS 2), u2 Bola Ade (JSS 2),
// u3 Mr SSS 2 Rep (a class outside the list). u1 sat s1 on bank b1, u2 sat s2 on bank b2.
void seedStudents(Screen &screen)
{
    // Parents are inserted before the rows that refer to them. Both sessions have '[]' in
    // bank_ids_json, so a bank's use can be traced just through the answers: s1 to q1 to b1, and
    // s2 to q2 to b2. The password hashes are plain markers such as old1, which lets a test see by
    // simple comparison that a password was left alone.
    screen.sql(R"(
        INSERT INTO student_users (id, username, display_name, class_level, password_hash, created_at)
        VALUES ('u1', 'ada.obi', 'Ada Obi', 'SSS 2', 'old1', 0), ('u2', 'bola', 'Bola Ade', 'JSS 2', 'old2', 0),
               ('u3', 'rep', 'Mr SSS 2 Rep', 'Primary 6', 'old3', 0), ('u4', 'anon', '', 'JSS 1', 'old4', 0);
        INSERT INTO question_banks (id, subject_id, exam_level_id, class_level, year, title, duration_minutes,
                                    source_file_name, question_count, imported_at)
        VALUES ('b1', 'm', 'junior_waec', 'JSS 3', 2019, 'B1', 10, 'b1.json', 1, 0),
               ('b2', 'm', 'junior_waec', 'JSS 3', 2020, 'B2', 10, 'b2.json', 1, 0);
        INSERT INTO questions (id, bank_id, external_id, order_index, question_text, options_json, correct_option)
        VALUES ('q1', 'b1', '1', 0, 'One?', '{}', 'A'), ('q2', 'b2', '1', 0, 'Two?', '{}', 'A');
        INSERT INTO exam_sessions (id, student_id, exam_level_id, subject_id, subject_name, bank_ids_json, year_label,
                                   exam_look, practice_mode, status, total_questions, duration_seconds,
                                   remaining_seconds, started_at, updated_at)
        VALUES ('s1', 'u1', 'junior_waec', 'm', 'Mathematics', '[]', '2019', 'waec', 'timedExam', 'completed', 1,
                600, 0, 0, 0),
               ('s2', 'u2', 'junior_waec', 'm', 'Mathematics', '[]', '2020', 'waec', 'timedExam', 'completed', 1,
                600, 0, 0, 0);
        INSERT INTO session_answers (session_id, question_id, order_index) VALUES ('s1', 'q1', 0), ('s2', 'q2', 0);
    )");
}

// Keeps the event loop running while it waits, so work that has to come back to this thread can
// finish. False means 30 seconds were not enough.
template <class T> bool finish(const QFuture<T> &future)
{
    return QTest::qWaitFor([&] { return future.isFinished(); }, 30000);
}

// The sentence a failed operation gives, or "" when it succeeded.
QString failureOf(QFuture<void> future)
{
    if (!finish(future)) return QStringLiteral("<still running>");
    try {
        // The future has already finished, so this does not block; it is here to rethrow the
        // exception the operation ended with, which errorMessage() turns into the sentence
        // compared by the tests.
        future.waitForFinished();
        return {};
    } catch (...) {
        return errorMessage(std::current_exception());
    }
}

// If finish() gives up, result() goes on waiting. It also rethrows a failure, so an operation that
// should succeed fails the test here.
template <class T> T await(QFuture<T> future)
{
    finish(future);
    return future.result();
}

QString value(Screen &screen, const std::string &sql)
{
    return await(screen.context()->database().run(
        [sql](db::Connection &c) { return c.scalar<QString>(sql).value_or(QStringLiteral("<none>")); }));
}

// Reads the filtered model row by row, so a comparison checks the order as well as which students
// pass the search. The role number is looked up by name because the model assigns it.
QStringList shownIds(const StudentsTabController &tab)
{
    const LiveListFilter &shown = *tab.students();
    const int id = shown.roleNames().key("studentId");
    QStringList ids;
    for (int row = 0; row < shown.rowCount(); ++row) ids << shown.data(shown.index(row), id).toString();
    return ids;
}

const QByteArray tabQml = "import QtQuick\nimport Orvane\nStudentsTab { width: 1000; height: 900 }\n";

} // namespace

// The first two tests call the repository directly and check what it stores; the others work
// through the tab's cards and dialogs and then read the database to see that the action arrived.
// Each test has its own Screen and fills it itself, so changed or deleted accounts do not carry
// over. Cards are named by row, studentCard0 first, so a card's number depends on the current
// order and search.
class StudentsTabTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        // Set before each test because Qt Test forgets the patterns when a test function ends.
        QTest::failOnWarning(QRegularExpression(QStringLiteral("qrc:/qt/qml/Orvane/|IconItem|shown.qml")));
    }

    void resetPasswordStoresTheTypedPasswordOnly()
    {
        Screen screen;
        seedStudents(screen);
        AdminRepository &repository = screen.context()->adminRepository();
        const QString tooShort = QStringLiteral("Password must be at least 4 characters.");
        // The password comes first and the account id second. Both are strings, so swapping them
        // would still compile.
        QCOMPARE(failureOf(repository.resetStudentPassword(QStringLiteral("abc"), QStringLiteral("u1"))), tooShort);
        QCOMPARE(failureOf(repository.resetStudentPassword(QString(), QStringLiteral("u1"))), tooShort);
        QCOMPARE(value(screen, "SELECT password_hash FROM student_users WHERE id = 'u1'"), QStringLiteral("old1"));

        // Taken as typed: the spaces belong to the password.
        QCOMPARE(failureOf(repository.resetStudentPassword(QStringLiteral(" ab "), QStringLiteral("u1"))), QString());
        const QString hash = value(screen, "SELECT password_hash FROM student_users WHERE id = 'u1'");
        // " ab " is four characters as typed and meets the minimum; trimmed to two it would have
        // been refused. That ab alone does not verify shows the spaces went into the hash.
        QVERIFY(PasswordHasher::verify(QStringLiteral(" ab "), hash));
        QVERIFY(!PasswordHasher::verify(QStringLiteral("ab"), hash));
        // Three columns joined into one text show that the reset changed nothing else in the row.
        QCOMPARE(value(screen, "SELECT username || display_name || class_level FROM student_users WHERE id = 'u1'"),
                 QStringLiteral("ada.obiAda ObiSSS 2"));
        QCOMPARE(value(screen, "SELECT password_hash FROM student_users WHERE id = 'u2'"), QStringLiteral("old2"));

        // An account removed meanwhile is not reported as reset.
        QCOMPARE(failureOf(repository.resetStudentPassword(QStringLiteral("abcd"), QStringLiteral("gone"))),
                 QStringLiteral("This student account no longer exists."));
    }

    void deleteStudentTakesTheirSessionsInOneTransaction()
    {
        Screen screen;
        seedStudents(screen);
        AdminRepository &repository = screen.context()->adminRepository();
        // One session, s1, found through its answer to q1.
        QCOMPARE(await(repository.countSessionsReferencingBank(QStringLiteral("b1"))), 1);

        QCOMPARE(failureOf(repository.deleteStudent(QStringLiteral("u1"))), QString());
        QCOMPARE(value(screen, "SELECT COUNT(*) FROM student_users WHERE id = 'u1'"), QStringLiteral("0"));
        // group_concat lists every remaining id, so "s2" means that s1 is gone and also that
        // nothing else was taken.
        QCOMPARE(value(screen, "SELECT group_concat(id) FROM exam_sessions"), QStringLiteral("s2"));
        QCOMPARE(value(screen, "SELECT group_concat(session_id) FROM session_answers"), QStringLiteral("s2"));
        // Deleting a student leaves the banks alone, including one that no session uses any more.
        QCOMPARE(value(screen, "SELECT COUNT(*) FROM question_banks"), QStringLiteral("2"));
        // The bank only u1 drew from is free to go; the other is still protected.
        QCOMPARE(await(repository.deleteOrArchiveQuestionBank(QStringLiteral("b1"))), true);
        QCOMPARE(await(repository.deleteOrArchiveQuestionBank(QStringLiteral("b2"))), false);

        // When the account cannot go, its sessions stay too.
        screen.sql("CREATE TRIGGER keep_u2 BEFORE DELETE ON student_users WHEN old.id = 'u2' "
                   "BEGIN SELECT RAISE(ABORT, 'kept'); END;");
        // The trigger refuses the deletion of the account row. RAISE(ABORT) undoes just the
        // statement that failed, so sessions removed by an earlier statement come back only if the
        // whole transaction is rolled back.
        QVERIFY(!failureOf(repository.deleteStudent(QStringLiteral("u2"))).isEmpty());
        QCOMPARE(value(screen, "SELECT COUNT(*) FROM exam_sessions WHERE student_id = 'u2'"), QStringLiteral("1"));
        QCOMPARE(value(screen, "SELECT COUNT(*) FROM session_answers WHERE session_id = 's2'"), QStringLiteral("1"));
    }

    void searchAndClassChange()
    {
        Screen screen;
        seedStudents(screen);
        QVERIFY(screen.show(tabQml));
        auto *tab = screen.view()->rootObject()->findChild<StudentsTabController *>();
        QVERIFY(tab);
        // Checks the model's signals and indexes through every search and change below and reports
        // a broken one as a test failure.
        QAbstractItemModelTester tester(tab->students(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QTRY_COMPARE(screen.text("studentsHeading"), QStringLiteral("Local Student Accounts (4)"));
        // The empty name sorts first, so card 0 is u4, card 1 is u1, card 2 is u2 and card 3 is
        // u3. The card checks below rely on these numbers.
        QCOMPARE(shownIds(*tab), QStringList({"u4", "u1", "u2", "u3"}));
        QTRY_VERIFY(screen.shown("studentCard3"));
        // With no name to take a letter from, the badge shows a question mark.
        QCOMPARE(screen.child("studentCard0", "studentBadge")->property("text").toString(), QStringLiteral("?"));
        QCOMPARE(screen.child("studentCard1", "studentSubtitle")->property("text").toString(),
                 QString::fromUtf8("@ada.obi \u2022 SSS 2"));
        // Positions in the class list matter below: 3 is SSS 1, 4 is SSS 2 and 5 is SSS 3.
        QCOMPARE(screen.child("studentCard1", "studentClassBox")->property("currentIndex").toInt(), 4);
        // A class outside the list shows the first one and stays stored as it is.
        QCOMPARE(screen.child("studentCard3", "studentClassBox")->property("currentIndex").toInt(), 0);
        // Showing the fallback must not write it back: opening the tab would otherwise change the
        // student's class.
        QCOMPARE(value(screen, "SELECT class_level FROM student_users WHERE id = 'u3'"), QStringLiteral("Primary 6"));

        // The search ignores case and outer spaces and looks for the text anywhere in username,
        // name or class. "sss 2" finds u1 by class and u3 by name; "ss 2" is also part of JSS 2,
        // so u2 joins them; "anon" can match just a username, as u4 has no name.
        const std::pair<const char *, QStringList> searches[] = {
            {"sss 2", {"u1", "u3"}},
            {"  SsS 2 ", {"u1", "u3"}},
            {"ss 2", {"u1", "u2", "u3"}},
            {"BOLA", {"u2"}},
            {"anon", {"u4"}},
        };
        for (const auto &[search, ids] : searches) {
            screen.type(QStringLiteral("studentsSearchField"), QString::fromLatin1(search));
            QTRY_COMPARE(shownIds(*tab), ids);
            // The heading counts all accounts, not those the search leaves.
            QCOMPARE(screen.text("studentsHeading"), QStringLiteral("Local Student Accounts (4)"));
        }
        screen.type(QStringLiteral("studentsSearchField"), QStringLiteral("nobody"));
        QTRY_VERIFY(screen.shown("studentsEmptyCard"));
        QVERIFY(!screen.shown("studentList"));
        screen.grab("students-no-match");

        // Choosing a class stores it at once.
        screen.type(QStringLiteral("studentsSearchField"), QStringLiteral("bola"));
        // The search leaves one student, so u2 is now in row 0 and no longer in row 2.
        QTRY_VERIFY(screen.shown("studentCard0"));
        QQuickItem *box = screen.child("studentCard0", "studentClassBox");
        // A combo box emits this signal when a user picks an entry. Emitting it directly stands
        // for picking the fourth one, SSS 1.
        QMetaObject::invokeMethod(box, "activated", Q_ARG(int, 3));
        QTRY_COMPARE(value(screen, "SELECT class_level FROM student_users WHERE id = 'u2'"), QStringLiteral("SSS 1"));
        QTRY_COMPARE(screen.child("studentCard0", "studentSubtitle")->property("text").toString(),
                     QString::fromUtf8("@bola \u2022 SSS 1"));
        QCOMPARE(value(screen, "SELECT class_level FROM student_users WHERE id = 'u3'"), QStringLiteral("Primary 6"));
    }

    // A class change or a password reset deep in a long list leaves the list where it was;
    // the search field keeps its own width at every window width.
    void listKeepsItsPlaceAcrossClassChangeAndPasswordReset()
    {
        // Twenty rows make the list longer than the window, so it can be scrolled and its place
        // can be lost.
        Screen screen;
        std::string rows;
        for (int i = 1; i <= 20; ++i) {
            // The leading zero makes text order equal number order: Student 02 comes before
            // Student 10. Row numbers start at 0, so Student 12 is card 11.
            const std::string n = (i < 10 ? "0" : "") + std::to_string(i);
            rows += std::string(rows.empty() ? "" : ", ") + "('u" + n + "', 'user" + n + "', 'Student " + n
                    + "', 'JSS 1', 'old', 0)";
        }
        screen.sql("INSERT INTO student_users (id, username, display_name, class_level, password_hash, created_at) "
                   "VALUES " + rows + ";");
        QVERIFY(screen.show(tabQml));
        screen.view()->resize(1280, 720);
        auto *tab = screen.view()->rootObject()->findChild<StudentsTabController *>();
        QVERIFY(tab);
        QAbstractItemModelTester tester(tab->students(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QQuickItem *list = screen.item("studentList");
        QVERIFY(list);
        QTRY_COMPARE(list->property("count").toInt(), 20);
        QTRY_COMPARE(screen.item("studentsSearchField")->width(), 280.0);
        screen.grab("students-1280");

        // Puts row 10 at the top of the view. A list view creates cards just around its visible
        // part, so card 11 could not be looked up before this.
        QMetaObject::invokeMethod(list, "positionViewAtIndex", Q_ARG(int, 10), Q_ARG(int, 1 /* Beginning */));
        const qreal scrolled = list->property("contentY").toReal();
        // Guards the comparisons below: in a list still at the top, an unchanged position would
        // prove nothing.
        QVERIFY(scrolled > 0);
        QCOMPARE(screen.child("studentCard11", "studentTitle")->property("text").toString(), QStringLiteral("Student 12"));

        QMetaObject::invokeMethod(screen.child("studentCard11", "studentClassBox"), "activated", Q_ARG(int, 5));
        QTRY_COMPARE(screen.child("studentCard11", "studentSubtitle")->property("text").toString(),
                     QString::fromUtf8("@user12 \u2022 SSS 3"));
        QCOMPARE(value(screen, "SELECT class_level FROM student_users WHERE id = 'u12'"), QStringLiteral("SSS 3"));
        // The changed class has already reached the card, so the model has been updated by now.
        // Had the update rebuilt the list, the view would have lost its place.
        QCOMPARE(list->property("contentY").toReal(), scrolled);

        screen.click(screen.child("studentCard11", "resetPasswordButton"));
        QTRY_VERIFY(screen.shown("resetPasswordDialog"));
        screen.type(QStringLiteral("newPasswordField"), QStringLiteral("wxyz"));
        screen.type(QStringLiteral("confirmPasswordField"), QStringLiteral("wxyz"));
        screen.click("savePasswordButton");
        QTRY_COMPARE(screen.context()->notices()->text(), QStringLiteral("Password reset for Student 12."));
        QVERIFY(PasswordHasher::verify(QStringLiteral("wxyz"),
                                       value(screen, "SELECT password_hash FROM student_users WHERE id = 'u12'")));
        QCOMPARE(list->property("contentY").toReal(), scrolled);
        // After the dialog closes, the card it was opened from is current and gets the keyboard
        // focus back, so keyboard users go on from the same student.
        QCOMPARE(list->property("currentIndex").toInt(), 11);
        QTRY_VERIFY(screen.item("studentCard11")->hasActiveFocus());
        screen.grab("students-1280-scrolled");

        for (int width : {900, 700}) {
            screen.view()->resize(width, 720);
            // Waits until the tab has taken the new width; an earlier check could read the old
            // layout.
            QTRY_COMPARE(screen.view()->rootObject()->width(), qreal(width));
            QCOMPARE(screen.item("studentsSearchField")->width(), 280.0);
            screen.grab(QStringLiteral("students-%1").arg(width));
        }
    }

    void resetPasswordDialogAndDeleteConfirmation()
    {
        Screen screen;
        seedStudents(screen);
        QVERIFY(screen.show(tabQml));
        // Card 1 is Ada Obi, because the account without a name sorts before her.
        QTRY_VERIFY(screen.shown("studentCard1"));

        screen.click(screen.child("studentCard1", "resetPasswordButton"));
        QTRY_VERIFY(screen.shown("resetPasswordDialog"));
        QCOMPARE(screen.child("resetPasswordDialog", "dialogTitle")->property("text").toString(),
                 QString::fromUtf8("Reset Password \u2014 Ada Obi"));
        QCOMPARE(screen.text("resetUsername"), QStringLiteral("Username: @ada.obi"));

        // Each field's check under it; the dialog stays until both pass.
        const struct {
            // An empty text means no error under that field. The third attempt breaks both rules
            // and must show both messages together, so one check does not hide the other.
            const char *password, *confirmation, *passwordError, *confirmError;
        } attempts[] = {
            {"abc", "abc", "Password must be at least 4 characters.", ""},
            {"abcd", "abce", "", "Passwords do not match."},
            {"ab", "xy", "Password must be at least 4 characters.", "Passwords do not match."},
        };
        for (const auto &a : attempts) {
            screen.type(QStringLiteral("newPasswordField"), QString::fromLatin1(a.password));
            screen.type(QStringLiteral("confirmPasswordField"), QString::fromLatin1(a.confirmation));
            screen.click("savePasswordButton");
            QTRY_COMPARE(screen.fieldError("newPasswordField"), QString::fromLatin1(a.passwordError));
            QCOMPARE(screen.fieldError("confirmPasswordField"), QString::fromLatin1(a.confirmError));
            QVERIFY(screen.shown("resetPasswordDialog"));
        }
        // None of the three refused attempts reached the database.
        QCOMPARE(value(screen, "SELECT password_hash FROM student_users WHERE id = 'u1'"), QStringLiteral("old1"));

        // Cancel keeps the old password; the next opening starts empty.
        screen.click("resetCancelButton");
        // The dialog must be gone before the card behind it is clicked again.
        QTRY_VERIFY(!screen.shown("resetPasswordDialog"));
        screen.click(screen.child("studentCard1", "resetPasswordButton"));
        QTRY_VERIFY(screen.shown("resetPasswordDialog"));
        // The last refused attempt left text and errors in both fields; neither may show when the
        // dialog opens again.
        QCOMPARE(screen.fieldText("newPasswordField"), QString());
        QCOMPARE(screen.fieldError("newPasswordField"), QString());
        screen.type(QStringLiteral("newPasswordField"), QStringLiteral("wxyz"));
        screen.type(QStringLiteral("confirmPasswordField"), QStringLiteral("wxyz"));
        screen.click("savePasswordButton");
        QTRY_VERIFY(!screen.shown("resetPasswordDialog"));
        QTRY_COMPARE(screen.context()->notices()->text(), QStringLiteral("Password reset for Ada Obi."));
        // Checked against the stored hash, since the notice alone does not prove that the password
        // was changed.
        QVERIFY(PasswordHasher::verify(QStringLiteral("wxyz"),
                                       value(screen, "SELECT password_hash FROM student_users WHERE id = 'u1'")));

        // Delete asks first; Cancel keeps the account.
        screen.click(screen.child("studentCard1", "deleteStudentButton"));
        QTRY_VERIFY(screen.shown("deleteStudentDialog"));
        QCOMPARE(screen.text("deleteStudentText"),
                 QStringLiteral("Delete \"Ada Obi\" (@ada.obi) and all of their local practice history?"));
        screen.click("deleteCancelButton");
        QTRY_VERIFY(!screen.shown("deleteStudentDialog"));
        // Counts all accounts, so Cancel is shown to have removed nobody.
        QCOMPARE(value(screen, "SELECT COUNT(*) FROM student_users"), QStringLiteral("4"));

        screen.click(screen.child("studentCard1", "deleteStudentButton"));
        QTRY_VERIFY(screen.shown("deleteStudentDialog"));
        screen.click("deleteConfirmButton");
        // The earlier password notice may still be showing, so this waits for the text to change.
        // The deletion is then read from the database, account and sessions both.
        QTRY_COMPARE(screen.context()->notices()->text(), QStringLiteral("Removed Ada Obi."));
        QCOMPARE(value(screen, "SELECT COUNT(*) FROM student_users WHERE id = 'u1'"), QStringLiteral("0"));
        QCOMPARE(value(screen, "SELECT COUNT(*) FROM exam_sessions WHERE student_id = 'u1'"), QStringLiteral("0"));
        // The heading follows the store without the tab being reopened: four accounts less one.
        QTRY_COMPARE(screen.text("studentsHeading"), QStringLiteral("Local Student Accounts (3)"));
    }
};

QTEST_MAIN(StudentsTabTest)
#include "tst_studentstab.moc"
