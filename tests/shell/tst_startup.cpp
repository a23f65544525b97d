#include "app/entry.h"
#include "core/database/tables.h"

#include <QFile>
#include <QProcess>
#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>
#include <QtTest>

#include <sqlite3.h>

using namespace orvane;

namespace {

qint64 countRows(const QString &path, const char *table)
{
    sqlite3 *db = nullptr;
    qint64 n = -1;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt *st = nullptr;
        const std::string sql = std::string("SELECT count(*) FROM ") + table;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
            n = sqlite3_column_int64(st, 0);
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return n;
}

} // namespace

class StartupTest : public QObject {
    Q_OBJECT

private slots:
    void realProgramCreatesTheDatabaseInDocuments();
    void unreadableDatabaseShowsTheErrorWindow();
    void restartBeginsSignedOutAndLocked();
};

// Runs the real host program offscreen against a fresh home folder.
void StartupTest::realProgramCreatesTheDatabaseInDocuments()
{
    QTemporaryDir home;
    QProcess orvane;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", home.path());
    env.insert("XDG_CONFIG_HOME", home.filePath(".config"));
    env.remove("XDG_DOCUMENTS_DIR");
    env.insert("QT_QPA_PLATFORM", "offscreen");
    orvane.setProcessEnvironment(env);
    orvane.start(QCoreApplication::applicationDirPath() + "/orvane", {"--ignored-argument"});
    QVERIFY(orvane.waitForStarted());

    const QString file = home.filePath("Documents/orvane_offline_db.sqlite");
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(file) && countRows(file, "subjects") == 47, 20000);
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
    const QByteArray notes = QByteArray("Form 3 register, not a database\n").repeated(100);
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(notes);
    }
    Entry entry;
    QVERIFY(!entry.start(path));
    QVERIFY(!entry.context());
    QVERIFY2(entry.errorText().contains(QDir::toNativeSeparators(path)), qPrintable(entry.errorText()));
    QVERIFY(entry.errorText().contains("file is not a database"));

    QQuickView view;
    entry.prepareEngine(*view.engine());
    view.setInitialProperties({{"errorText", entry.errorText()}});
    view.setSource(Entry::startupErrorUrl());
    QCOMPARE(view.status(), QQuickView::Ready);
    auto *text = view.rootObject()->findChild<QQuickItem *>("startupErrorText");
    QVERIFY(text);
    QCOMPARE(text->property("text").toString(), entry.errorText());

    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), notes);
}

void StartupTest::restartBeginsSignedOutAndLocked()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("db.sqlite");
    {
        Entry first;
        QVERIFY(first.start(path));
        first.context()->currentStudent()->setValue(AuthUser{"u1", "ada", "Ada", "JSS 1"});
        first.context()->adminUnlocked()->unlock();
        first.context()->router()->go("/admin");
    }
    Entry second;
    QVERIFY(second.start(path));
    QVERIFY(!second.context()->currentStudent()->signedIn());
    QVERIFY(!second.context()->adminUnlocked()->value());
    QCOMPARE(second.context()->router()->location(), QString("/"));
}

QTEST_MAIN(StartupTest)
#include "tst_startup.moc"
