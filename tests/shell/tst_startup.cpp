/*
 * Starts the application on new, healthy, damaged and newer-version database files and checks what
 * the user is told and what becomes of the file. Most cases drive Entry inside the test process:
 * start() either succeeds and provides a context, or returns false and leaves an errorText, with a
 * restore offer where a backup exists. The others run the built program as a child and judge it by
 * its files, process state and stderr. Where a case needs an existing database, one Entry creates
 * it and leaves scope before the file is altered or opened again.
 */
#include "support/rawsqlite.h"
#include "app/entry.h"
#include "core/database/backup.h"
#include "core/database/integritycheck.h"
#include "core/database/tables.h"

#include <QFile>
#include <QProcess>
#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <sqlite3.h>

using namespace orvane;

using orvane::test::countRows;

// Qt Test finds the private slots through the meta-object and runs them as test functions in the
// order declared here.
class StartupTest : public QObject {
    Q_OBJECT

private slots:
    void realProgramCreatesTheDatabaseInDocuments();
    void unreadableDatabaseShowsTheErrorWindow();
    // Not a test itself: Qt Test calls it first to fill the rows for the slot of the same name
    // without _data.
    void unusableFilesAreRefusedAndLeftUntouched_data();
    void unusableFilesAreRefusedAndLeftUntouched();
    void closeOnTheErrorWindowEndsTheProgram();
    void aDamagedFileOffersTheNewestAutomaticBackup();
    void damageFoundBesideTheRunIsToldAtOnceAndRefusedNextTime();
    void theRealProgramChecksItsFileOnceOnScreen();
    void restartBeginsSignedOutAndLocked();
};

namespace {
// Starts the real host program, offscreen, with `home` as its home folder.
void startRealProgram(QProcess &orvane, const QTemporaryDir &home, const QStringList &arguments = {})
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", home.path());
    env.insert("XDG_CONFIG_HOME", home.filePath(".config"));
    env.remove("XDG_DOCUMENTS_DIR");
    env.insert("QT_QPA_PLATFORM", "offscreen");
    orvane.setProcessEnvironment(env);
    // Returns without waiting, so a missing executable shows up only in the caller's
    // waitForStarted(). The program is expected beside the test binary.
    orvane.start(QCoreApplication::applicationDirPath() + "/orvane", arguments);
}
} // namespace

// Runs the real host program offscreen against a fresh home folder.
void StartupTest::realProgramCreatesTheDatabaseInDocuments()
{
    QTemporaryDir home;
    // If a check below fails and returns early, the QProcess destructor still kills the child.
    QProcess orvane;
    // The argument has no meaning to the program; it must start as usual all the same.
    startRealProgram(orvane, home, {"--ignored-argument"});
    QVERIFY(orvane.waitForStarted());

    const QString file = home.filePath("Documents/orvane_offline_db.sqlite");
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(file) && countRows(file, "subjects") == 47, 20000);
    // Compared once, without retrying, so the levels and settings must be on disk by the time all
    // 47 subjects are.
    QCOMPARE(countRows(file, "exam_levels"), 3);
    QCOMPARE(countRows(file, "app_settings"), 2);
    // Still running: the window is up and waiting for the user.
    QTest::qWait(300);
    QCOMPARE(orvane.state(), QProcess::Running);
    QVERIFY2(!orvane.readAllStandardError().contains("Failed to create view controller"), "engine failed");
    orvane.kill();
    orvane.waitForFinished();
}

void StartupTest::unreadableDatabaseShowsTheErrorWindow()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("orvane_offline_db.sqlite");
    // SQLite takes an empty file for a new database, so the file needs wrong content: 32 bytes
    // repeated 100 times make 3200, well past the 100-byte header.
    const QByteArray notes = QByteArray("Form 3 register, not a database\n").repeated(100);
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(notes);
    }
    Entry entry;
    QVERIFY(!entry.start(path));
    // A failed start leaves no context, so callers must test the result of start() before using
    // it.
    QVERIFY(!entry.context());
    QVERIFY2(entry.errorText().contains(QDir::toNativeSeparators(path)), qPrintable(entry.errorText()));
    QVERIFY(entry.errorText().contains("file is not a database"));

    QQuickView view;
    entry.prepareEngine(*view.engine());
    // Initial properties are applied while the root object is created, so they must be set before
    // setSource().
    view.setInitialProperties({{"errorText", entry.errorText()}});
    view.setSource(Entry::startupErrorUrl());
    QCOMPARE(view.status(), QQuickView::Ready);
    auto *text = view.rootObject()->findChild<QQuickItem *>("startupErrorText");
    QVERIFY(text);
    QCOMPARE(text->property("text").toString(), entry.errorText());

    // Read back from disk to prove that the refused start did not change a single byte of the
    // user's file.
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), notes);
}

void StartupTest::unusableFilesAreRefusedAndLeftUntouched_data()
{
    // Either SQL to run on a healthy database or the word "damage", which the test turns into
    // overwritten pages.
    QTest::addColumn<QString>("spoil");
    QTest::addColumn<QString>("expected");
    QTest::newRow("newer version") << "PRAGMA user_version = 99;"
                                   << "was made by a newer version of Orvane, so this version cannot use it; "
                                      "the file has been left untouched";
    // Two pages of the subjects table overwritten with a pattern SQLite cannot read.
    QTest::newRow("damaged") << "damage" << "cannot be used because the file is damaged";
}

void StartupTest::unusableFilesAreRefusedAndLeftUntouched()
{
    QFETCH(QString, spoil);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    const QString path = dir.filePath("orvane_offline_db.sqlite");
    {
        Entry first;
        QVERIFY(first.start(path));
    }
    sqlite3 *db = nullptr;
    QCOMPARE(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
    // Stays 0 for the SQL row, which skips the overwriting below. It also stays 0 if the table is
    // not found; the file is then healthy and the refusal check fails.
    qint64 page = 0;
    if (spoil == "damage") {
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(db, "SELECT rootpage FROM sqlite_master WHERE name = 'subjects'", -1, &st, nullptr);
        if (sqlite3_step(st) == SQLITE_ROW) page = sqlite3_column_int64(st, 0);
        sqlite3_finalize(st);
    } else {
        QCOMPARE(sqlite3_exec(db, spoil.toUtf8().constData(), nullptr, nullptr, nullptr), SQLITE_OK);
    }
    // Closed before the raw write, so that SQLite no longer has the file open when its pages
    // change.
    sqlite3_close(db);
    if (page > 0) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadWrite));
        // SQLite counts pages from 1, so with 4096-byte pages a root page of 5 begins at byte
        // 16384. The write then covers that page and the one after it.
        QVERIFY(f.seek((page - 1) * 4096));
        f.write(QByteArray(2 * 4096, 'Z'));
    }
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Taken after the spoiling, so the comparison at the end shows only what the refused start
    // did.
    const QByteArray before = file.readAll();
    file.close();

    Entry entry;
    QVERIFY(!entry.start(path));
    QVERIFY(!entry.context());
    QVERIFY2(entry.errorText().contains(expected), qPrintable(entry.errorText()));
    QVERIFY(entry.errorText().contains(QDir::toNativeSeparators(path)));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), before);
}

// The window's "Close" ends the event loop (exit code 0 of exec; the host then answers 1).
void StartupTest::closeOnTheErrorWindowEndsTheProgram()
{
    Entry entry;
    QQuickView view;
    // The engine can be prepared on an Entry that was never started, which is what the error
    // window needs.
    entry.prepareEngine(*view.engine());
    view.setInitialProperties({{"errorText", QString("The database is damaged.")}});
    view.setSource(Entry::startupErrorUrl());
    QCOMPARE(view.status(), QQuickView::Ready);
    view.resize(800, 600);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    auto *close = view.rootObject()->findChild<QQuickItem *>("startupCloseButton");
    QVERIFY(close);
    // Queued rather than clicked now: a request to quit has no effect before exec() is running.
    QTimer::singleShot(0, &view, [&] {
        // The button's centre is in its own coordinates, while mouseClick expects a position in
        // the window.
        QTest::mouseClick(&view, Qt::LeftButton, {}, close->mapToScene(close->boundingRect().center()).toPoint());
    });
    // 42 differs from the expected 0, so a button that does nothing fails the test instead of
    // blocking it.
    QTimer::singleShot(10000, &view, [] { QCoreApplication::exit(42); }); // a hang guard
    QCOMPARE(QCoreApplication::exec(), 0);
}

void StartupTest::aDamagedFileOffersTheNewestAutomaticBackup()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("orvane_offline_db.sqlite");
    {
        Entry first;
        QVERIFY(first.start(path)); // takes the day's automatic backup beside the database
    }
    // The offer below names the newest backup, so exactly one is awaited to make that choice
    // certain.
    QTRY_COMPARE(db::AutomaticBackups::list(path).size(), 1);
    const QByteArray garbage = QByteArray("Z").repeated(64 * 1024);
    {
        QFile f(path);
        // WriteOnly truncates, so nothing of the old database survives and the restore has only
        // the backup to work from.
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(garbage);
    }

    Entry damaged;
    QVERIFY(!damaged.start(path));
    // The English locale fixes the month name whatever the system language is, giving text such as
    // "14 March 2025".
    QCOMPARE(damaged.restoreText(),
             "Restore the backup of " + QLocale(QLocale::English).toString(QDate::currentDate(), "d MMMM yyyy"));
    QVERIFY(damaged.restoreOfferedBackup());
    QVERIFY2(damaged.restoreNotice().startsWith("Restored the backup of "), qPrintable(damaged.restoreNotice()));

    // The damaged file is kept beside the restored one, and the next start works.
    const QStringList kept = QDir(dir.path()).entryList({"orvane_offline_db.before-restore-*.sqlite"});
    QCOMPARE(kept.size(), 1);
    QFile keptFile(dir.filePath(kept.first()));
    QVERIFY(keptFile.open(QIODevice::ReadOnly));
    // The kept copy must be the damaged bytes themselves, not a repaired or partial version.
    QCOMPARE(keptFile.readAll(), garbage);
    Entry again;
    QVERIFY2(again.start(path), qPrintable(again.errorText()));
    QCOMPARE(countRows(path, "subjects"), 47);
}

namespace {
// Overwrites the first page of the papers' table, which starting and seeding never read.
bool damagePapersPage(const QString &path)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open(path.toUtf8().constData(), &db) != SQLITE_OK) return false;
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db, "SELECT rootpage FROM sqlite_master WHERE name = 'exam_sessions'", -1, &st, nullptr);
    const qint64 page = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int64(st, 0) : 0;
    sqlite3_finalize(st);
    sqlite3_close(db);
    QFile f(path);
    // Any failing step makes the result false, so a test cannot go on with an undamaged file.
    // Without the page check, a missing table would give page 0 and an offset of -4096.
    return page > 0 && f.open(QIODevice::ReadWrite) && f.seek((page - 1) * 4096) && f.write(QByteArray(4096, 'Z')) == 4096;
}
} // namespace

// The start does not wait for the whole-file check: damage in pages the start never reads is
// found beside the run, told at once, and the next start refuses the file and offers the backup.
void StartupTest::damageFoundBesideTheRunIsToldAtOnceAndRefusedNextTime()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("orvane_offline_db.sqlite");
    {
        Entry first;
        QVERIFY(first.start(path));
        QTest::qWait(50); // the check beside the run finds nothing to tell
        QVERIFY(!first.context()->notices()->visible());
    }
    QTRY_COMPARE(db::AutomaticBackups::list(path).size(), 1);
    // No mark may exist yet, or the refusal at the end could stem from the healthy run.
    QVERIFY(!QFile::exists(db::IntegrityCheck::damageMarkPath(path)));
    QVERIFY(damagePapersPage(path));

    const QString backupDate = QLocale(QLocale::English).toString(QDate::currentDate(), "d MMMM yyyy");
    {
        Entry running;
        // Succeeds although the page is already damaged, because the start does not read it.
        QVERIFY2(running.start(path), qPrintable(running.errorText()));
        Notices *notices = running.context()->notices();
        // The retry loop processes events, which lets the result of the check arrive while
        // `running` is alive.
        QTRY_VERIFY(notices->visible());
        QVERIFY(notices->persistent());
        QVERIFY2(notices->text().startsWith("Orvane's database file cannot be trusted because the file is damaged"),
                 qPrintable(notices->text()));
        QVERIFY2(notices->text().endsWith("; close Orvane and start it again to restore the backup of " +
                                          backupDate + "."),
                 qPrintable(notices->text()));
    }
    Entry next;
    // The same damage did not stop the previous start, so this refusal rests on what the check
    // found during that run.
    QVERIFY(!next.start(path));
    QVERIFY2(next.errorText().contains("cannot be used because the file is damaged"), qPrintable(next.errorText()));
    QCOMPARE(next.restoreText(), "Restore the backup of " + backupDate);
}

// The host starts the check itself, once its window has drawn.
void StartupTest::theRealProgramChecksItsFileOnceOnScreen()
{
    QTemporaryDir home;
    const QString file = home.filePath("Documents/orvane_offline_db.sqlite");
    // The database is made here before the program first runs, so its folder must be made here
    // too, at the path the program will derive from its home.
    QVERIFY(QDir().mkpath(home.filePath("Documents")));
    {
        Entry first;
        QVERIFY(first.start(file));
    }
    QVERIFY(damagePapersPage(file));
    QProcess orvane;
    startRealProgram(orvane, home);
    QVERIFY(orvane.waitForStarted());
    // The test cannot see the child's notice, so the mark file serves as the sign that its check
    // found the damage. The page was spoiled only after `first` had gone, so the mark comes from
    // the child.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(db::IntegrityCheck::damageMarkPath(file)), 20000);
    QCOMPARE(orvane.state(), QProcess::Running);
    orvane.kill();
    orvane.waitForFinished();
}

void StartupTest::restartBeginsSignedOutAndLocked()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("db.sqlite");
    {
        Entry first;
        QVERIFY(first.start(path));
        // Set directly on the context; no student row is added to the database for it.
        first.context()->currentStudent()->setValue(AuthUser{"u1", "ada", "Ada", "JSS 1"});
        first.context()->adminUnlocked()->unlock();
        first.context()->router()->go("/admin");
    }
    Entry second;
    // Opens the same file, so a sign-in, unlock or route that had been saved there would show up
    // in the checks below.
    QVERIFY(second.start(path));
    QVERIFY(!second.context()->currentStudent()->signedIn());
    QVERIFY(!second.context()->adminUnlocked()->value());
    QCOMPARE(second.context()->router()->location(), QString("/"));
}

// Supplies main() with the application object that QQuickView needs. The moc output is included
// after it because the Q_OBJECT class is defined in this source file, not in a header.
QTEST_MAIN(StartupTest)
#include "tst_startup.moc"
