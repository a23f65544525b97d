// Backups, their checks and their restore, on real database files in temporary folders.

#include "support/testsupport.h"

#include "core/database/backup.h"
#include "core/database/usererror.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

using namespace orvane;
using orvane::db::AutomaticBackups;

namespace {

// Two students, a bank with two questions, one completed paper with two answers and one
// paper in progress.
void seed(db::Connection &c)
{
    // A bank goes in before its questions and a session before its answers, since the foreign keys
    // are checked on insert. The tests below count these rows (two students, two answers, one
    // completed paper), so a change here changes their expected numbers.
    c.execScript(R"(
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
                2, 600, 0, 0, 0),
               ('s2', 'u2', 'junior_waec', 'm', 'Mathematics', '["b1"]', '2019', 'waec', 'timedExam', 'in_progress',
                2, 600, 300, 0, 0);
        INSERT INTO session_answers (session_id, question_id, order_index, selected_option, is_correct)
        VALUES ('s1', 'q1', 0, 'A', 1), ('s1', 'q2', 1, 'C', 0);
    )");
}

// An unreadable file gives a marker instead of empty bytes, so a missing file cannot be mistaken
// for an empty one.
QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// The ASSERT macros return from the enclosing function, so this helper must be void. A failure
// here ends only the helper: the calling test goes on, already marked as failed.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// Overwrites one whole page (4096 bytes, SQLite's default) with junk.
void damagePage(const QString &path, int page)
{
    // ReadWrite keeps the rest of the file; WriteOnly alone would truncate it.
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    // SQLite numbers its pages from 1, so page 2 starts at byte 4096.
    ASSERT_TRUE(f.seek(qint64(page - 1) * 4096));
    f.write(QByteArray(4096, '\xA5'));
}

void run(const QString &path, const std::string &sql)
{
    // The connection lives only for this call, so a later restore or copy does not find the file
    // held open by it. Opening also creates a file that does not exist yet, which the inspection
    // test uses to make a foreign database.
    db::Connection c(path);
    c.execScript(sql);
}

qint64 count(const QString &path, const std::string &table)
{
    db::Connection c(path, true);
    // The table name is joined into the text because SQL cannot bind a name as a parameter. A
    // query without a value gives -1, which no expected row count can match.
    return c.scalar<qint64>("SELECT count(*) FROM " + table).value_or(-1);
}

// Turns a refusal into its text so that tests can compare the exact wording. Only UserError is
// caught; another exception type passes through and fails the test. An action that succeeds gives
// a marker, so a refusal that did not happen shows up as a mismatch.
QString failureOf(const std::function<void()> &action)
{
    try {
        action();
    } catch (const UserError &e) {
        return e.message();
    }
    return QStringLiteral("<no failure>");
}

QStringList filesIn(const QString &dir)
{
    return QDir(dir).entryList(QDir::Files, QDir::Name);
}

// Gives each test its own seeded database file, closed, so that file-level work starts with no
// connection on it. A test that needs the program to be running opens it again through temp and
// closes it when done. Backups go to the out subfolder; filesIn lists files but not folders, so
// the database folder and the backup folder can be checked separately for leftovers.
class BackupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto &database = temp.open();
        // The job runs on the database's worker, so the wait is needed before close.
        test::await(database.run([](db::Connection &c) { seed(c); }));
        temp.close();
        ASSERT_TRUE(QDir(temp.dirPath()).mkdir(QStringLiteral("out")));
    }

    [[nodiscard]] QString out(const QString &name) const { return temp.dirPath() + "/out/" + name; }

    test::TempDatabase temp;
};

} // namespace

TEST_F(BackupTest, CopiesWhatTheRunningProgramCommittedIntoOneWholeFile)
{
    // The program keeps its connection open; its last commit is still in the write-ahead log.
    auto &database = temp.open();
    // The wait matters here too: the backup must start after this row is committed.
    test::await(database.run([](db::Connection &c) {
        c.execute("INSERT INTO student_users (id, username, display_name, class_level, password_hash, created_at) "
                  "VALUES ('u3', 'chi', 'Chi Eze', 'JSS 1', 'h3', 0)");
    }));
    ASSERT_TRUE(QFileInfo::exists(temp.path() + "-wal"));

    const QString target = out("copy.sqlite");
    // The target already exists with other content, so this run also checks that a successful
    // backup replaces the old file.
    writeBytes(target, "an older backup");
    const db::BackupInfo info = db::backupDatabase(database, target);
    EXPECT_EQ(info.path, QFileInfo(target).absoluteFilePath());
    EXPECT_EQ(info.sizeBytes, QFileInfo(target).size());
    // Two seeded students plus the one in the log. A copy of the main file alone would lack u3 and
    // give 2.
    EXPECT_EQ(info.rows("student_users"), 3);
    EXPECT_EQ(info.rows("session_answers"), 2);
    // The seed adds no subjects; these rows come with the set-up of the database, and their number
    // matches the subject catalogue.
    EXPECT_EQ(info.rows("subjects"), 47);
    EXPECT_EQ(info.completedPapers, 1);
    EXPECT_EQ(info.tables.size(), 8);
    // Self-contained: no log beside it and none needed to read it; nothing else left behind.
    EXPECT_EQ(filesIn(temp.dirPath() + "/out"), QStringList{"copy.sqlite"});
    {
        // The inner block ends this connection before inspectBackup opens the same file.
        db::Connection copy(target, true);
        EXPECT_EQ(copy.scalar<QString>("PRAGMA journal_mode"), QStringLiteral("delete"));
    }
    EXPECT_EQ(db::inspectBackup(target).rows("student_users"), 3);
    temp.close();
}

TEST_F(BackupTest, AFailedBackupLeavesThePreviousTargetAndNoTemporaryFile)
{
    const QString target = out("previous.sqlite");
    writeBytes(target, "the previous backup");
    const QString junk = out("junk.sqlite");
    // 22 bytes repeated 300 times make 6600, more than one 4096-byte page, so the file is refused
    // for its content and not for being too short.
    writeBytes(junk, QByteArray("not a database at all\n").repeated(300));

    // Covers a source that is no database, a missing source, a target equal to the source and a
    // target in a folder that does not exist. The checks run after each case, so a leftover is
    // reported with the case that made it.
    const struct {
        QString source, target, failure;
    } cases[] = {
        {junk, target, "Could not back up the database: file is not a database."},
        {temp.dirPath() + "/missing.sqlite", target,
         QStringLiteral("Could not back up the database: there is no database file at %1.")
             .arg(QDir::toNativeSeparators(temp.dirPath() + "/missing.sqlite"))},
        {temp.path(), temp.path(), "Could not back up the database: the backup cannot be written over the database itself."},
        {temp.path(), temp.dirPath() + "/nowhere/x.sqlite",
         QStringLiteral("Could not back up the database: the folder %1 does not exist.")
             .arg(QDir::toNativeSeparators(temp.dirPath() + "/nowhere"))},
    };
    const QByteArray database = bytesOf(temp.path());
    for (const auto &c : cases) {
        EXPECT_EQ(failureOf([&] { db::backupDatabase(c.source, c.target); }), c.failure);
        EXPECT_EQ(bytesOf(target), QByteArray("the previous backup"));
        EXPECT_EQ(filesIn(temp.dirPath() + "/out"), (QStringList{"junk.sqlite", "previous.sqlite"}));
    }
    // The source must stay identical to the byte, including in the case that names it as its own
    // target.
    EXPECT_EQ(bytesOf(temp.path()), database);
}

TEST_F(BackupTest, InspectRefusesWhatCannotBeRestored)
{
    const QString good = out("good.sqlite");
    db::backupDatabase(temp.path(), good);
    const db::BackupInfo info = db::inspectBackup(good);
    EXPECT_EQ(info.rows("student_users"), 2);
    EXPECT_EQ(info.rows("question_banks"), 1);
    EXPECT_EQ(info.completedPapers, 1);
    // The date of a backup is the modification time of its file. The message after a staged
    // restore shows the same time, so copying a backup by other means can change the date shown.
    EXPECT_EQ(info.modified, QFileInfo(good).lastModified());

    const QString text = out("text.sqlite");
    writeBytes(text, QByteArray("not a database at all\n").repeated(300));
    const QString newer = out("newer.sqlite");
    // The newer, partial and damaged files each start as a copy of the good backup with one
    // change, so each refusal has a single cause.
    QFile::copy(good, newer);
    run(newer, "PRAGMA user_version = 99");
    const QString partial = out("partial.sqlite");
    QFile::copy(good, partial);
    run(partial, "DROP TABLE session_answers");
    const QString other = out("other.sqlite");
    // This is a valid SQLite file with no table of the program, unlike the partial one, which
    // lacks just one. The two get different messages.
    run(other, "CREATE TABLE notes (body TEXT)");
    const QString damaged = out("damaged.sqlite");
    QFile::copy(good, damaged);
    // Page 1 holds the file header and stays intact, so the file still looks like a database. The
    // damage is found only by checking what lies behind the header.
    damagePage(damaged, 2);

    const struct {
        QString path;
        QString failure; // a prefix
    } cases[] = {
        {text, "This file is not an Orvane backup: it is not a database file."},
        {newer, "This backup was made by a newer version of Orvane and cannot be restored here."},
        {partial, "This file is not an Orvane backup: it has no session_answers table."},
        {other, "This file is not an Orvane backup: it holds none of Orvane's tables."},
        {damaged, "This backup is damaged and cannot be restored ("},
        {out("missing.sqlite"), QStringLiteral("There is no backup file at %1.")
                                    .arg(QDir::toNativeSeparators(out("missing.sqlite")))},
    };
    for (const auto &c : cases) {
        const QString failure = failureOf([&] { db::inspectBackup(c.path); });
        // The damaged case goes on with a detail in brackets whose wording is not pinned, so only
        // the start is compared. The check for the full stop still covers the end of the sentence.
        EXPECT_TRUE(failure.startsWith(c.failure)) << failure.toStdString();
        EXPECT_TRUE(failure.endsWith(QLatin1Char('.'))) << failure.toStdString();
    }
}

TEST_F(BackupTest, RestoreKeepsTheCurrentFileBesideItAndPutsTheBackupInPlace)
{
    const QString backup = out("backup.sqlite");
    db::backupDatabase(temp.path(), backup);
    // Makes the current file differ from the backup: one student against two. The counts below
    // tell by this which file ended up where.
    run(temp.path(), "DELETE FROM student_users WHERE id = 'u2'");
    ASSERT_EQ(count(temp.path(), "student_users"), 1);

    // A fixed time makes the kept name predictable: 15 December 2026, 15:30:00 becomes
    // 20261215-153000.
    const QDateTime now(QDate(2026, 12, 15), QTime(15, 30, 0));
    const db::RestoreResult result = db::restoreDatabase(backup, temp.path(), now);
    const QString kept = temp.dirPath() + "/test.before-restore-20261215-153000.sqlite";
    EXPECT_EQ(result.keptPath, kept);
    EXPECT_EQ(result.databasePath, QFileInfo(temp.path()).absoluteFilePath());
    EXPECT_EQ(result.backup.rows("student_users"), 2);
    // The exact list also rules out a log or a temporary copy left beside the database.
    EXPECT_EQ(filesIn(temp.dirPath()), (QStringList{"test.before-restore-20261215-153000.sqlite", "test.sqlite"}));
    EXPECT_EQ(count(temp.path(), "student_users"), 2);
    EXPECT_EQ(count(temp.path(), "session_answers"), 2);
    EXPECT_EQ(count(kept, "student_users"), 1);

    // The same second again: the first kept file stays, the next one gets its own name.
    const db::RestoreResult again = db::restoreDatabase(backup, temp.path(), now);
    EXPECT_EQ(again.keptPath, temp.dirPath() + "/test.before-restore-20261215-153000-2.sqlite");
    // The second restore sets aside a file that already holds two students, so a count of 1 here
    // shows that the first kept file was not overwritten.
    EXPECT_EQ(count(kept, "student_users"), 1);

    // The restored file opens as the program opens it.
    auto &database = temp.open(false);
    EXPECT_EQ(test::await(database.run([](db::Connection &c) {
                  return c.scalar<qint64>("SELECT count(*) FROM exam_sessions WHERE status = 'completed'").value();
              })),
              1);
    temp.close();
}

TEST_F(BackupTest, RestoreFoldsALeftOverLogIntoTheKeptFileNotIntoTheBackup)
{
    const QString backup = out("backup.sqlite");
    db::backupDatabase(temp.path(), backup);

    // A power cut while the program ran: the file and its log as they were on disk.
    auto &database = temp.open();
    test::await(database.run([](db::Connection &c) {
        c.execute("DELETE FROM student_users WHERE id = 'u1'");
        c.execute("INSERT INTO student_users (id, username, display_name, class_level, password_hash, created_at) "
                  "VALUES ('late', 'late', 'Late Entry', 'JSS 1', 'h', 0)");
    }));
    const QString crashed = temp.dirPath() + "/crash/orvane.sqlite";
    ASSERT_TRUE(QDir().mkpath(QFileInfo(crashed).path()));
    ASSERT_TRUE(QFile::copy(temp.path(), crashed));
    // Both copies are taken while the connection is open. SQLite normally folds the log into the
    // main file and deletes it when the last connection closes, so after temp.close() there would
    // be no log to copy.
    ASSERT_TRUE(QFile::copy(temp.path() + "-wal", crashed + "-wal"));
    temp.close();

    const db::RestoreResult result = db::restoreDatabase(backup, crashed, QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)));
    EXPECT_EQ(QFileInfo(result.keptPath).fileName(), QStringLiteral("orvane.before-restore-20260102-030405.sqlite"));
    // These are the students u1 and u2 of the backup. Had the old log been applied to the restored
    // file, its changes could appear here.
    EXPECT_EQ(count(crashed, "student_users"), 2);
    EXPECT_EQ(count(crashed, "session_answers"), 2);
    // A log found beside a database is taken to belong to it, so the old one must not stay next to
    // the restored file.
    EXPECT_FALSE(QFileInfo::exists(crashed + "-wal"));
    db::Connection kept(result.keptPath, true);
    // The removal of u1 and the arrival of late were committed to the log, so the ids late and u2
    // show that it reached the kept file. The inner ORDER BY gives the joined text a fixed order.
    EXPECT_EQ(kept.scalar<QString>("SELECT group_concat(id) FROM (SELECT id FROM student_users ORDER BY id)"),
              QStringLiteral("late,u2"));
}

TEST_F(BackupTest, RestoreRefusalsLeaveTheDatabaseAsItWas)
{
    const QString backup = out("backup.sqlite");
    db::backupDatabase(temp.path(), backup);
    const QString newer = out("newer.sqlite");
    QFile::copy(backup, newer);
    run(newer, "PRAGMA user_version = 99");
    // Base64 carries arbitrary bytes through a QString without loss.
    const QString database = bytesOf(temp.path()).toBase64();
    // The list is compared again after each group of refusals, so a kept file or staged copy made
    // before the refusal would be noticed.
    const QStringList files = filesIn(temp.dirPath());

    const QDateTime now = QDateTime::currentDateTime();
    EXPECT_EQ(failureOf([&] { db::restoreDatabase(newer, temp.path(), now); }),
              QStringLiteral("This backup was made by a newer version of Orvane and cannot be restored here."));
    // Without this check the database would be both the file set aside and the file put in its
    // place.
    EXPECT_EQ(failureOf([&] { db::restoreDatabase(temp.path(), temp.path(), now); }),
              QStringLiteral("This file is the database itself, not a backup of it."));
    EXPECT_EQ(bytesOf(temp.path()).toBase64(), database);
    EXPECT_EQ(filesIn(temp.dirPath()), files);

    // While the program has the file open, nothing is swapped under it.
    auto &open = temp.open();
    EXPECT_EQ(failureOf([&] { db::restoreDatabase(backup, temp.path(), now); }),
              QStringLiteral("Orvane has this database open; close Orvane and try again."));
    // The refused restore must leave the open connection working on the real file. This delete has
    // to be in the file when it is read again, which gives the count of 1 below; a file swapped in
    // from the backup would show 2.
    test::await(open.run([](db::Connection &c) { c.execute("DELETE FROM student_users WHERE id = 'u2'"); }));
    temp.close();
    EXPECT_EQ(filesIn(temp.dirPath()), files);
    EXPECT_EQ(count(temp.path(), "student_users"), 1);
}

TEST_F(BackupTest, AStagedRestoreWaitsForTheHostAndRunsOnce)
{
    const QString backup = out("backup.sqlite");
    db::backupDatabase(temp.path(), backup);
    run(temp.path(), "DELETE FROM student_users");
    // With nothing staged the answer is nullopt, which differs from a restore that ran and has a
    // message to report.
    EXPECT_EQ(db::runPendingRestore(), std::nullopt);

    // A staged restore takes three steps: stageRestore prepares a copy and fixes the kept name,
    // setPendingRestore registers it, and runPendingRestore swaps the files. The time is fixed at
    // the first step, so the kept name does not depend on when the swap happens.
    const db::StagedRestore staged =
        db::stageRestore(backup, temp.path(), QDateTime(QDate(2026, 12, 15), QTime(15, 30, 0)));
    // The copy waits in the folder of the database, not beside the backup in out.
    EXPECT_EQ(QFileInfo(staged.stagedPath).path(), temp.dirPath());
    EXPECT_EQ(QFileInfo(staged.keptPath).fileName(), QStringLiteral("test.before-restore-20261215-153000.sqlite"));
    EXPECT_EQ(count(temp.path(), "student_users"), 0); // nothing changes before the host finishes
    // The pending restore belongs to the process and not to an object, since the calls that query
    // and run it take no arguments. A test that sets one must also run it, or it would carry over
    // into later tests in the same process.
    db::setPendingRestore(staged, temp.path());
    EXPECT_TRUE(db::hasPendingRestore());

    const std::optional<QString> outcome = db::runPendingRestore();
    ASSERT_TRUE(outcome.has_value());
    EXPECT_EQ(*outcome, QStringLiteral("Restored the backup of %1. The previous database is kept as "
                                       "test.before-restore-20261215-153000.sqlite.")
                            .arg(QFileInfo(backup).lastModified().toString("d MMM yyyy, HH:mm")));
    EXPECT_EQ(count(temp.path(), "student_users"), 2);
    EXPECT_FALSE(QFileInfo::exists(staged.stagedPath));
    EXPECT_FALSE(db::hasPendingRestore());
    // The first run used up the registration, so a second call does not swap the files again.
    EXPECT_EQ(db::runPendingRestore(), std::nullopt);
}

TEST_F(BackupTest, AutomaticBackupsOneADayNewestSevenAndNothingElseTouched)
{
    const QString folder = AutomaticBackups::folder(temp.path());
    EXPECT_EQ(folder, temp.dirPath() + "/Backups");
    EXPECT_TRUE(AutomaticBackups::list(temp.path()).isEmpty());

    // Eight older copies, a stale temporary one and files that are not automatic copies.
    ASSERT_TRUE(QDir().mkpath(folder));
    // Day n gets a file of n bytes, so the sizes differ and the comparison below can catch an
    // entry paired with the wrong file.
    for (int day = 1; day <= 8; ++day)
        writeBytes(folder + "/" + AutomaticBackups::fileName(QDate(2026, 3, day)), QByteArray(day, 'x'));
    // The second name has the form of an automatic copy but no real date, as there is no month 13;
    // the third has another prefix. Pruning must leave all three alone.
    const QStringList others{"notes.txt", "orvane-auto-2026-13-40.sqlite", "orvane-backup-2026-03-01.sqlite"};
    for (const QString &name : others) writeBytes(folder + "/" + name, "keep me");
    writeBytes(folder + "/orvane-auto-2026-03-08.sqlite.tmp-Ab12Cd", "half a copy");

    const QDate today(2026, 3, 10);
    // takeIfDue answers with the text of a failure. An empty answer means that none occurred,
    // whether a copy was made, as here, or was not due, as in the second call below.
    EXPECT_EQ(AutomaticBackups::takeIfDue(temp.path(), today), QString());
    const QList<AutomaticBackups::Entry> entries = AutomaticBackups::list(temp.path());
    ASSERT_EQ(entries.size(), 7);
    // Eight old copies and the one of today make nine, so 1 and 2 March are dropped. No copy
    // exists for 9 March and the list still reaches seven: the limit counts copies, not days.
    const QDate expected[] = {today, {2026, 3, 8}, {2026, 3, 7}, {2026, 3, 6}, {2026, 3, 5}, {2026, 3, 4}, {2026, 3, 3}};
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(entries[i].date, expected[i]);
        EXPECT_EQ(entries[i].sizeBytes, QFileInfo(entries[i].path).size());
    }
    EXPECT_EQ(entries[0].path, folder + "/orvane-auto-2026-03-10.sqlite");
    EXPECT_EQ(db::inspectBackup(entries[0].path).rows("student_users"), 2);
    for (const QString &name : others) EXPECT_EQ(bytesOf(folder + "/" + name), QByteArray("keep me"));
    // Seven copies and three other files make ten, so the stale temporary file must be gone.
    EXPECT_EQ(filesIn(folder).size(), 7 + others.size());

    // Once a day: today's copy stays as it is.
    run(temp.path(), "DELETE FROM student_users");
    EXPECT_EQ(AutomaticBackups::takeIfDue(temp.path(), today), QString());
    // The live database has no students by now, so a copy taken again today would show 0.
    EXPECT_EQ(db::inspectBackup(entries[0].path).rows("student_users"), 2);
}

TEST_F(BackupTest, AFailedAutomaticBackupAnswersWithoutThrowing)
{
    // No database to copy.
    const QString missing = temp.dirPath() + "/gone/orvane.sqlite";
    // The folder is made but the file is not, so the failure can only be about the missing
    // database.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(missing).path()));
    const QString noDatabase = AutomaticBackups::takeIfDue(missing, QDate(2026, 3, 10));
    EXPECT_TRUE(noDatabase.startsWith("Could not back up the database: there is no database file at"))
        << noDatabase.toStdString();
    // The failed attempt must not leave an empty or partial copy that would be listed as a backup.
    EXPECT_TRUE(AutomaticBackups::list(missing).isEmpty());

    // "Backups" is a file, so the folder cannot be made.
    writeBytes(temp.dirPath() + "/Backups", "in the way");
    EXPECT_EQ(AutomaticBackups::takeIfDue(temp.path(), QDate(2026, 3, 10)),
              QStringLiteral("Could not back up the database: the folder %1 could not be made.")
                  .arg(QDir::toNativeSeparators(temp.dirPath() + "/Backups")));
    // The obstacle is reported, not removed: a file that happens to have the name of the folder
    // keeps its content.
    EXPECT_EQ(bytesOf(temp.dirPath() + "/Backups"), QByteArray("in the way"));
}
