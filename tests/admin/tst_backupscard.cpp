// The Settings tab's Backups card, in a real offscreen window over a real database file.

#include "support/screenharness.h"

#include "core/database/backup.h"
#include "features/admin/presentation/backupscontroller.h"

#include <QLocale>
#include <QRegularExpression>
#include <QSignalSpy>

using namespace orvane;
using orvane::test::Screen;

namespace {

// Two students, one bank, one completed paper with its answers.
const char *const seedSql = R"(
    INSERT INTO student_users (id, username, display_name, class_level, password_hash, created_at)
    VALUES ('u1', 'ada', 'Ada Obi', 'SSS 2', 'h1', 0), ('u2', 'bola', 'Bola Ade', 'JSS 2', 'h2', 0);
    INSERT INTO question_banks (id, subject_id, exam_level_id, class_level, year, title, duration_minutes,
                                source_file_name, question_count, imported_at)
    VALUES ('b1', 'm', 'junior_waec', 'JSS 3', 2019, 'B1', 10, 'b1.json', 2, 0);
    INSERT INTO questions (id, bank_id, external_id, order_index, question_text, options_json, correct_option)
    VALUES ('q1', 'b1', '1', 0, 'One?', '{}', 'A'), ('q2', 'b1', '2', 1, 'Two?', '{}', 'B');
    INSERT INTO exam_sessions (id, student_id, exam_level_id, subject_id, subject_name, bank_ids_json, year_label,
                               exam_look, practice_mode, status, total_questions, duration_seconds,
                               remaining_seconds, started_at, updated_at)
    VALUES ('s1', 'u1', 'junior_waec', 'm', 'Mathematics', '["b1"]', '2019', 'waec', 'timedExam', 'completed',
            2, 600, 0, 0, 0);
    INSERT INTO session_answers (session_id, question_id, order_index, selected_option, is_correct)
    VALUES ('s1', 'q1', 0, 'A', 1), ('s1', 'q2', 1, 'C', 0);
)";

// The card on its own: the Settings tab holds other cards above it.
const QByteArray tabQml = "import QtQuick\nimport Orvane\nItem { BackupsCard { width: parent.width } }\n";

// Opens its own connection for the one query, so it reads the database file at path as it stands
// on disk, whoever else has it open. When the query gives no value the result is -1, which no
// expected count can match, not even zero. The table name is pasted into the SQL, so pass fixed
// names.
qint64 count(const QString &path, const std::string &table)
{
    db::Connection c(path, true);
    return c.scalar<qint64>("SELECT count(*) FROM " + table).value_or(-1);
}

// The card's file dialog is open; the user picks path. The answer goes to the controller the
// way the dialog's onAccepted hands it over, and closing the dialog afterwards changes nothing.
void answer(Screen &screen, const char *dialogName, const QString &path)
{
    // A failing check in here leaves this helper only; the calling test carries on, so a later
    // failure there may stem from this one.
    QObject *dialog = screen.view()->rootObject()->findChild<QObject *>(QLatin1String(dialogName));
    QVERIFY(dialog);
    QTRY_VERIFY(dialog->property("visible").toBool());
    auto *card = screen.view()->rootObject()->findChild<BackupsController *>();
    QVERIFY(card);
    // The save dialog's name leads to saveTo and any other name to restoreFrom, so a third dialog
    // would need a branch of its own.
    if (qstrcmp(dialogName, "backupSaveDialog") == 0)
        card->saveTo(QUrl::fromLocalFile(path));
    else
        card->restoreFrom(QUrl::fromLocalFile(path));
    // The dialog is known here only as a QObject, so reject is called by its name.
    QMetaObject::invokeMethod(dialog, "reject");
}

} // namespace

// The first test goes through the card's buttons, texts and dialogs in a window. The second drives
// BackupsController directly, because it has to destroy the controller and the database context
// before the restore can be finished.
class BackupsCardTest : public QObject {
    Q_OBJECT

private slots:
    // Runs before each test function. Qt Test forgets these patterns when a function ends, so they
    // are set again here; a warning that matches one of the three alternatives then fails the
    // running test.
    void init()
    {
        QTest::failOnWarning(QRegularExpression(QStringLiteral("qrc:/qt/qml/Orvane/|IconItem|shown.qml")));
    }

    // The steps build on each other: the file saved as target in the first backup is the one
    // offered for restoring at the end, and the automatic copies are made only after the card has
    // shown its empty state.
    void backUpNowAndTheAutomaticList()
    {
        Screen screen;
        screen.sql(seedSql);
        const QString database = screen.context()->database().path();
        QTemporaryDir out;
        QVERIFY(screen.show(tabQml));
        QTRY_VERIFY(screen.shown("backupsCard"));
        QCOMPARE(screen.text("backupsTitle"), QStringLiteral("Backups"));
        QVERIFY(screen.shown("noAutomaticBackups"));
        QCOMPARE(screen.text("noAutomaticBackups"), QStringLiteral("No automatic backups yet."));

        // Two automatic copies and a file of the teacher's appear in the folder meanwhile.
        QCOMPARE(db::AutomaticBackups::takeIfDue(database, QDate(2025, 3, 12)), QString());
        // The day is passed in, so no clock decides whether a copy is due. The 12th is taken
        // before the 13th, yet the list must show the 13th first.
        QCOMPARE(db::AutomaticBackups::takeIfDue(database, QDate(2025, 3, 13)), QString());
        // An empty file in the same folder and with the ending .sqlite: a list that went by the
        // extension alone would show three rows instead of two.
        QFile notes(db::AutomaticBackups::folder(database) + "/notes.sqlite");
        QVERIFY(notes.open(QIODevice::WriteOnly));
        notes.close();

        // The save dialog opens on today's name; the buttons wait until it is answered.
        screen.click("backUpNowButton");
        QObject *dialog = screen.view()->rootObject()->findChild<QObject *>("backupSaveDialog");
        QVERIFY(dialog);
        QTRY_VERIFY(dialog->property("visible").toBool());
        QCOMPARE(dialog->property("title").toString(), QStringLiteral("Back Up the Database"));
        // The expected name holds a fixed date, so this test rests on the harness's clock and not
        // on the day it is run.
        QCOMPARE(dialog->property("selectedFile").toUrl().fileName(), QStringLiteral("orvane-backup-2025-03-14.sqlite"));
        QVERIFY(!screen.enabled("backUpNowButton"));
        QVERIFY(!screen.enabled("restoreBackupButton"));

        // The copy runs off the interface thread: progress until it reports back.
        const QString target = out.filePath(QStringLiteral("orvane-backup-2025-03-14.sqlite"));
        answer(screen, "backupSaveDialog", target);
        // Checked without retrying: the busy state has to stand as soon as saveTo has returned,
        // and a check that waits could miss a quick copy.
        QVERIFY(screen.shown("backupsProgress"));
        QCOMPARE(screen.text("backupsBusyText"), QString::fromUtf8("Backing up\u2026"));
        QVERIFY(!screen.enabled("backUpNowButton"));
        QVERIFY(!screen.enabled("restoreBackupButton"));
        QTRY_COMPARE(screen.context()->notices()->text(), QStringLiteral("Backup saved to %1.").arg(target));
        // Only the notice is waited for. Once it can be read, the buttons must already be enabled
        // again and the progress gone.
        QVERIFY(screen.enabled("backUpNowButton"));
        QVERIFY(screen.enabled("restoreBackupButton"));
        QVERIFY(!screen.shown("backupsProgress"));
        // The saved file is opened and counted, not just looked for. The numbers come from
        // seedSql: two students, two answers and the one session with status completed.
        const db::BackupInfo saved = db::inspectBackup(target);
        QCOMPARE(saved.rows("student_users"), 2);
        QCOMPARE(saved.rows("session_answers"), 2);
        QCOMPARE(saved.completedPapers, 1);

        // The list is read again after a backup: the automatic copies only, newest first.
        QTRY_VERIFY(!screen.shown("noAutomaticBackups"));
        const auto entries = db::AutomaticBackups::list(database);
        QCOMPARE(entries.size(), 2);
        const QString dates[] = {QStringLiteral("13 Mar 2025"), QStringLiteral("12 Mar 2025")};
        for (int i = 0; i < 2; ++i) {
            const QString row = QStringLiteral("automaticBackup%1").arg(i);
            QVERIFY(screen.shown(row));
            // Both rows use the same object names for their texts, so each text is looked up
            // inside its own row.
            QCOMPARE(screen.child(row, "automaticBackupDate")->property("text").toString(), dates[i]);
            // The expected text is built from the size the list reports and the default locale, so
            // neither the exact file size nor the machine's number format matters.
            QCOMPARE(screen.child(row, "automaticBackupSize")->property("text").toString(),
                     QLocale().formattedDataSize(entries[i].sizeBytes, 1, QLocale::DataSizeTraditionalFormat));
        }
        // Rows count from 0, so this would be a third one, as notes.sqlite or the teacher's own
        // backup would make it.
        QVERIFY(!screen.item("automaticBackup2"));

        // A folder that is not there: the reason, and the card ready again.
        screen.click("backUpNowButton");
        // The folder gone is never created inside out. The notice must name that folder and not
        // the file, written with the platform's separators.
        const QString nowhere = out.filePath(QStringLiteral("gone/backup.sqlite"));
        answer(screen, "backupSaveDialog", nowhere);
        QTRY_COMPARE(screen.context()->notices()->text(),
                     QStringLiteral("Could not back up the database: the folder %1 does not exist.")
                         .arg(QDir::toNativeSeparators(out.filePath(QStringLiteral("gone")))));
        QTRY_VERIFY(screen.enabled("backUpNowButton"));

        // Restore asks first, naming what the backup holds; Cancel leaves everything.
        screen.click("restoreBackupButton");
        answer(screen, "backupOpenDialog", target);
        QTRY_VERIFY(screen.shown("restoreConfirmDialog"));
        // The backup's date is the file's real modification time, so it is computed here, while
        // the stamp 20250314-093000 comes from the harness's clock. Counts of one take the
        // singular: "1 question bank", but "2 students".
        QCOMPARE(screen.text("restoreConfirmText"),
                 QStringLiteral("Restore the backup of %1? It holds 2 students, 1 question bank and 1 completed paper. "
                                "The current database is kept beside it as screen.before-restore-20250314-093000.sqlite. "
                                "Orvane restarts afterwards.")
                     .arg(QFileInfo(target).lastModified().toString(QStringLiteral("d MMM yyyy, HH:mm"))));
        QVERIFY(!screen.enabled("backUpNowButton"));
        screen.click("restoreCancelButton");
        QTRY_VERIFY(!screen.shown("restoreConfirmDialog"));
        QTRY_VERIFY(screen.enabled("backUpNowButton"));
        // The pending restore is asked for without naming a database, so it belongs to the whole
        // process; one left behind here would reach into the next test.
        QVERIFY(!db::hasPendingRestore());
    }

    void restoreIsCheckedConfirmedAndFinishedByTheHost()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("orvane_offline_db.sqlite"));
        // Seeding is waited for while the database is still held here. Ownership then moves into
        // the context, and from there on the database is reached through context->database() only.
        auto database = std::make_unique<db::AppDatabase>(path);
        database->ensureSeeded().waitForFinished();
        auto context = std::make_unique<AppContext>(std::move(database), std::make_unique<test::FakeClock>());
        auto seeded = context->database().run([](db::Connection &c) { c.execScript(seedSql); });
        QTRY_VERIFY(seeded.isFinished());

        const QString backup = dir.filePath(QStringLiteral("backup.sqlite"));
        // Taken before the rows are deleted below, so the backup holds two students and the live
        // database one. The later counts tell by that number which file they are looking at.
        db::backupDatabase(path, backup);
        const QString newer = dir.filePath(QStringLiteral("newer.sqlite"));
        QVERIFY(QFile::copy(backup, newer));
        // Only the copy gets the higher schema version; backup stays restorable for the second
        // half. The temporary connection is closed again at the end of this statement.
        db::Connection(newer).execScript("PRAGMA user_version = 99");
        auto removed = context->database().run([](db::Connection &c) {
            c.execScript("DELETE FROM exam_sessions; DELETE FROM student_users WHERE id = 'u1'");
        });
        QTRY_VERIFY(removed.isFinished());

        int restarts = 0;
        // The restart is replaced by a counter, so the test process lives on. The callback holds
        // restarts by reference, which therefore has to outlive the card.
        auto card = std::make_unique<BackupsController>(
            BackupsController::Services{path, context->clock(), *context->notices()}, [&] { ++restarts; });
        // There is no window here to open a dialog on this signal, so the test answers with
        // restoreFrom itself.
        QSignalSpy asked(card.get(), &BackupsController::openDialogRequested);

        // A file that cannot be restored is refused in a notice; nothing is asked.
        card->chooseRestore();
        QCOMPARE(asked.size(), 1);
        card->restoreFrom(QUrl::fromLocalFile(newer));
        QCOMPARE(card->busyText(), QString::fromUtf8("Checking the backup\u2026"));
        QTRY_COMPARE(context->notices()->text(),
                     QStringLiteral("This backup was made by a newer version of Orvane and cannot be restored here."));
        QTRY_VERIFY(card->idle());
        QVERIFY(!card->confirmOpen());

        card->chooseRestore();
        card->restoreFrom(QUrl::fromLocalFile(backup));
        QTRY_VERIFY(card->confirmOpen());
        card->confirmRestore();
        QCOMPARE(card->busyText(), QString::fromUtf8("Restoring\u2026"));
        QTRY_COMPARE(restarts, 1);
        QVERIFY(db::hasPendingRestore());
        // Confirming only leaves a pending restore and asks for the restart, so the file still has
        // the one student that remained.
        QCOMPARE(count(path, "student_users"), 1); // nothing swapped while the program runs

        // The host, once the program has let go of the database.
        card.reset();
        context.reset();
        const std::optional<QString> outcome = db::runPendingRestore();
        QVERIFY(outcome.has_value());
        QCOMPARE(*outcome, QStringLiteral("Restored the backup of %1. The previous database is kept as "
                                          "orvane_offline_db.before-restore-20250314-093000.sqlite.")
                               .arg(QFileInfo(backup).lastModified().toString(QStringLiteral("d MMM yyyy, HH:mm"))));
        // The restored file has the backup's two students and two answers again; the file kept
        // beside it has the one student from just before the swap.
        QCOMPARE(count(path, "student_users"), 2);
        QCOMPARE(count(path, "session_answers"), 2);
        QCOMPARE(count(dir.filePath(QStringLiteral("orvane_offline_db.before-restore-20250314-093000.sqlite")),
                       "student_users"),
                 1);
    }
};

// Q_OBJECT sits in a .cpp file, so the generated .moc has to be included below the class or the
// test does not link.
QTEST_MAIN(BackupsCardTest)
#include "tst_backupscard.moc"
