// orvanectl db backup / db restore, run as a separate program on real files.

#include "support/testsupport.h"

#include "core/database/backup.h"
#include "core/platform/instancelock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>


using namespace orvane;
using orvane::test::CliRun;
using orvane::test::orvanectl;

namespace {

// Students, a bank of 300 questions, a completed paper with its answers.
void seed(db::Connection &c)
{
    // Parent rows go in before the rows that refer to them. The recursive query makes 300
    // questions of 1,000 characters each, about 300,000 bytes of text, which takes the file past
    // the 256 KiB that the full-disk test requires.
    c.execScript(R"(
        INSERT INTO student_users (id, username, display_name, class_level, password_hash, created_at)
        VALUES ('u1', 'ada', 'Ada Obi', 'SSS 2', 'h1', 0), ('u2', 'bola', 'Bola Ade', 'JSS 2', 'h2', 0);
        INSERT INTO question_banks (id, subject_id, exam_level_id, class_level, year, title, duration_minutes,
                                    source_file_name, question_count, imported_at)
        VALUES ('b1', 'm', 'junior_waec', 'JSS 3', 2019, 'B1', 10, 'b1.json', 300, 0);
        WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300)
        INSERT INTO questions (id, bank_id, external_id, order_index, question_text, options_json, correct_option)
        SELECT 'q' || i, 'b1', i, i, printf('%.*c', 1000, 'x'), '{}', 'A' FROM n;
        INSERT INTO exam_sessions (id, student_id, exam_level_id, subject_id, subject_name, bank_ids_json, year_label,
                                   exam_look, practice_mode, status, total_questions, duration_seconds,
                                   remaining_seconds, started_at, completed_at, updated_at)
        VALUES ('s1', 'u1', 'junior_waec', 'm', 'Mathematics', '["b1"]', '2019', 'waec', 'timedExam', 'completed',
                2, 600, 0, 0, 60, 60);
        INSERT INTO session_answers (session_id, question_id, order_index, selected_option, is_correct)
        VALUES ('s1', 'q1', 0, 'A', 1), ('s1', 'q2', 1, 'C', 0);
    )");
}

// An unreadable file yields a marker instead of an empty array, so it can't be mistaken for an
// empty file. Two unreadable files would still compare equal.
QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// A failed ASSERT leaves only this helper; the calling test carries on.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// "table count" for the eight tables, as SQLite reads them now.
QStringList rowCounts(const QString &path)
{
    // A query that gives no value is shown as -1, which no real count can equal.
    db::Connection c(path, true);
    QStringList out;
    for (const QString &table : db::tableNames())
        out << QStringLiteral("%1 %2").arg(table).arg(
            c.scalar<qint64>("SELECT count(*) FROM " + table.toStdString()).value_or(-1));
    return out;
}

// Subfolders and hidden files are left out, so backups written to "out" don't appear in a listing
// of the database's own folder. Sorting by name lets whole lists be compared.
QStringList filesIn(const QString &dir)
{
    return QDir(dir).entryList(QDir::Files, QDir::Name);
}

// Gives each test its own seeded database and an empty "out" folder for backups. Keeping the two
// apart lets a test spot a stray file beside the database or beside a backup.
class OrvanectlBackup : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto &database = temp.open();
        test::await(database.run([](db::Connection &c) { seed(c); }));
        // The database must be closed before the tool runs, because restore refuses a file that
        // another connection has open.
        temp.close();
        // The folder has to exist beforehand: backup fails when its target folder is missing, as
        // the "nowhere" case below shows.
        ASSERT_TRUE(QDir(temp.dirPath()).mkdir(QStringLiteral("out")));
    }

    [[nodiscard]] QString out(const QString &name) const { return temp.dirPath() + "/out/" + name; }

    test::TempDatabase temp;
};

} // namespace

// Exit code 2 means a wrong command line or an input file that isn't there; 1 means the request
// was understood but the work failed, here because the target folder is missing.
TEST_F(OrvanectlBackup, UsageAndMissingFiles)
{
    const QString db = temp.path();
    const struct {
        QStringList args;
        int code;
        // Only a fragment is matched, since several messages go on with a path that differs on
        // each run.
        const char *err;
    } cases[] = {
        {{"db", "backup"}, 2, "Name one backup file: orvanectl db backup FILE [--db PATH]"},
        {{"db", "backup", out("a.sqlite"), out("b.sqlite"), "--db", db}, 2, "Name one backup file"},
        {{"db", "backup", out("a.sqlite"), "--db"}, 2, "The option --db needs a value."},
        {{"db", "backup", out("a.sqlite"), "--db", temp.dirPath() + "/missing.sqlite"}, 2, "There is no database file at"},
        {{"db", "restore"}, 2, "Name one backup file: orvanectl db restore FILE [--db PATH]"},
        {{"db", "restore", out("missing.sqlite"), "--db", db}, 2, "There is no backup file at"},
        {{"db", "copy", out("a.sqlite")}, 2, "orvanectl db restore FILE [--db PATH]"},
        {{"db", "backup", temp.dirPath() + "/nowhere/a.sqlite", "--db", db}, 1,
         "Could not back up the database: the folder"},
    };
    // Read once before the loop and compared after it, so a change made by one of the cases would
    // show.
    const QByteArray before = bytesOf(db);
    for (const auto &c : cases) {
        const CliRun r = orvanectl(c.args);
        EXPECT_EQ(r.code, c.code) << c.args.join(' ').toStdString() << "\n" << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QLatin1String(c.err))) << c.args.join(' ').toStdString() << "\n" << r.err.toStdString();
    }
    EXPECT_EQ(bytesOf(db), before);
    EXPECT_TRUE(filesIn(temp.dirPath() + "/out").isEmpty());
    EXPECT_TRUE(orvanectl({}).err.contains("orvanectl db backup FILE [--db PATH]"));
}

// Takes a backup, deletes a student, restores, and then checks three things: the old counts are
// back, the replaced database was kept under a dated name, and the restored file passes the
// database check.
TEST_F(OrvanectlBackup, BackupChangeRestoreRoundTrip)
{
    const QString backup = out("monday.sqlite");
    const QStringList atBackup = rowCounts(temp.path());
    const CliRun b = orvanectl({"db", "backup", backup, "--db", temp.path()});
    ASSERT_EQ(b.code, 0) << b.err.toStdString();
    EXPECT_TRUE(b.out.contains(QStringLiteral("to %1\n").arg(QDir::toNativeSeparators(backup)))) << b.out.toStdString();
    EXPECT_TRUE(b.out.contains(QStringLiteral("Size: %1 bytes\n").arg(QFileInfo(backup).size()))) << b.out.toStdString();
    // The count must follow white space directly and end its line, so a pattern for 2 matches
    // neither 12 nor 20.
    for (const char *line : {"student_users\\s+2\\n", "questions\\s+300\\n", "exam_sessions\\s+1\\n", "session_answers\\s+2\\n"})
        EXPECT_TRUE(b.out.contains(QRegularExpression(line))) << line << "\n" << b.out.toStdString();

    // A student goes, and their paper with them.
    {
        // The block closes this connection before the restore below, which would otherwise be
        // refused because the file is in use.
        db::Connection c(temp.path());
        // SQLite sets foreign-key enforcement per connection, so it is switched on here. The paper
        // is deleted before the student it refers to.
        c.execScript("PRAGMA foreign_keys = ON; DELETE FROM exam_sessions WHERE student_id = 'u1';"
                     "DELETE FROM student_users WHERE id = 'u1'");
    }
    // Without a real difference here, the comparison after the restore would prove nothing.
    ASSERT_NE(rowCounts(temp.path()), atBackup);

    const CliRun r = orvanectl({"db", "restore", backup, "--db", temp.path()});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(rowCounts(temp.path()), atBackup);
    EXPECT_TRUE(r.out.contains(QRegularExpression("student_users\\s+2\\n"))) << r.out.toStdString();
    // The name carries the time of the restore, which the test can't know in advance, so it is
    // found by pattern and its shape checked afterwards.
    const QStringList kept = QDir(temp.dirPath()).entryList({"test.before-restore-*"}, QDir::Files);
    ASSERT_EQ(kept.size(), 1) << filesIn(temp.dirPath()).join(' ').toStdString();
    EXPECT_TRUE(QRegularExpression("^test\\.before-restore-\\d{8}-\\d{6}\\.sqlite$").match(kept[0]).hasMatch());
    EXPECT_TRUE(r.out.contains(QStringLiteral("The previous database is kept as %1")
                                   .arg(QDir::toNativeSeparators(temp.dirPath() + "/" + kept[0]))))
        << r.out.toStdString();
    // The full list also shows that no journal or temporary file stays behind. The kept copy sorts
    // first because "b" comes before "s" after "test.".
    EXPECT_EQ(filesIn(temp.dirPath()), (QStringList{kept[0], "test.sqlite"}));
    db::Connection keptFile(temp.dirPath() + "/" + kept[0], true);
    // The kept file holds the state just before the restore: two students were seeded and one
    // deleted, so one is left.
    EXPECT_EQ(keptFile.scalar<qint64>("SELECT count(*) FROM student_users"), 1);

    const CliRun check = orvanectl({"db", "check", "--db", temp.path()});
    EXPECT_EQ(check.code, 0) << check.out.toStdString();
    EXPECT_TRUE(check.out.contains("Healthy.\n"));
}

// Offers restore three unsuitable files, then a good one while the database is in use. Each
// attempt must exit with 1 and leave the database as it was.
TEST_F(OrvanectlBackup, RestoreRefusesAndLeavesTheDatabaseByteForByte)
{
    const QString good = out("good.sqlite");
    ASSERT_EQ(orvanectl({"db", "backup", good, "--db", temp.path()}).code, 0);

    const QString text = out("notes.sqlite");
    // 39 bytes repeated 200 times make 7,800, well over SQLite's 100-byte header, so the file is
    // refused for its content and not for being too short.
    writeBytes(text, QByteArray("these are lesson notes, not a database\n").repeated(200));
    const QString damaged = out("damaged.sqlite");
    ASSERT_TRUE(QFile::copy(good, damaged));
    {
        // The header on page 1 stays intact, so the file still looks like a database and the
        // damage shows only when its contents are examined. Leaving the block closes the file,
        // which puts the bytes on disk before the tool reads them.
        QFile f(damaged);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.seek(4096)); // page 2, the first table's
        f.write(QByteArray(4096, '\xA5'));
    }
    const QString newer = out("newer.sqlite");
    ASSERT_TRUE(QFile::copy(good, newer));
    {
        // Apart from its version number this is a good backup, so nothing else can cause the
        // refusal. 99 is far above the schema version of 3 that db check reports.
        db::Connection c(newer);
        c.execScript("PRAGMA user_version = 99");
    }

    const struct {
        QString file;
        // The text for the damaged file stops at the opening bracket, because the detail after it
        // depends on what the check finds.
        QString err;
    } cases[] = {
        {text, "This file is not an Orvane backup: it is not a database file.\n"},
        {damaged, "This backup is damaged and cannot be restored ("},
        {newer, "This backup was made by a newer version of Orvane and cannot be restored here.\n"},
    };
    const QByteArray before = bytesOf(temp.path());
    // Taken after the setup, so a temporary or kept copy left by a refused restore would show up
    // as an extra name.
    const QStringList files = filesIn(temp.dirPath());
    for (const auto &c : cases) {
        const CliRun r = orvanectl({"db", "restore", c.file, "--db", temp.path()});
        EXPECT_EQ(r.code, 1) << c.file.toStdString();
        EXPECT_TRUE(r.err.contains(c.err)) << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
        // Comparing inside EXPECT_TRUE keeps the whole binary file out of the failure message.
        EXPECT_TRUE(bytesOf(temp.path()) == before) << c.file.toStdString();
        EXPECT_EQ(filesIn(temp.dirPath()), files);
    }

    // While the program holds the database, nothing is swapped under it: its lock, and any
    // other connection that has the file open.
    {
        // No database connection is open in this block, so the lock alone has to stop the restore.
        InstanceLock program(temp.path());
        ASSERT_EQ(program.tryLock(), InstanceLock::State::Held);
        const CliRun locked = orvanectl({"db", "restore", good, "--db", temp.path()});
        EXPECT_EQ(locked.code, 1);
        EXPECT_TRUE(locked.err.contains("Orvane has this database open; close Orvane and try again.\n"))
            << locked.err.toStdString();
        EXPECT_TRUE(bytesOf(temp.path()) == before);
    }
    // Now the test has an open connection in place of the lock, and the tool must give the same
    // message.
    auto &database = temp.open();
    const CliRun busy = orvanectl({"db", "restore", good, "--db", temp.path()});
    EXPECT_EQ(busy.code, 1);
    EXPECT_TRUE(busy.err.contains("Orvane has this database open; close Orvane and try again.\n")) << busy.err.toStdString();
    // The file list is compared only after closing, since a database in write-ahead mode has extra
    // files beside it while it is open.
    test::await(database.flush());
    temp.close();
    EXPECT_EQ(filesIn(temp.dirPath()), files);
}

// Backs up twice to the same name, the second time under a file-size limit, and expects the first
// backup to survive unchanged.
TEST_F(OrvanectlBackup, AFullDiskLeavesThePreviousBackupAndNoTemporaryFile)
{
    const QString target = out("nightly.sqlite");
    ASSERT_EQ(orvanectl({"db", "backup", target, "--db", temp.path()}).code, 0);
    const QByteArray previous = bytesOf(target);
    // The database must be well over the 64 KiB limit used below; a smaller one could fit, and the
    // second backup would then succeed.
    ASSERT_GT(QFileInfo(temp.path()).size(), 256 * 1024);

    // The limit is set in the child process only, so the test itself can still write freely.
    const CliRun r = orvanectl({"db", "backup", target, "--db", temp.path()}, test::diskFullAfter(64 * 1024));
    EXPECT_EQ(r.code, 1) << r.out.toStdString();
    // The reason comes from the system and may vary, so any text on one line that ends with a full
    // stop is accepted.
    EXPECT_TRUE(r.err.contains(QRegularExpression("Could not back up the database: [^\n]+\\.\n"))) << r.err.toStdString();
    EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
    EXPECT_TRUE(bytesOf(target) == previous);
    // The earlier backup must be the only file left, so the failed run has to remove whatever it
    // had written.
    EXPECT_EQ(filesIn(temp.dirPath() + "/out"), QStringList{"nightly.sqlite"});
}
