/*
 * Copies a database through SQLite into a temporary file beside the target, examines the copy and
 * renames it into place only if it passes. A restore runs the same way in two stages: stageRestore
 * does the slow copying and checking, then finishRestore settles the current file, keeps it under
 * another name and swaps the staged copy in, undoing the keeping if the swap fails. Between the
 * stages a restore can wait in a mutex-guarded slot until runPendingRestore takes it out. The
 * daily copies are built on backupDatabase and pruned by the date in their names. Low-level errors
 * become finished sentences at the entry points.
 */
#include "backup.h"

#include "connection.h"
#include "database.h"
#include "schema.h"
#include "usererror.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryFile>

#include <filesystem>
#include <memory>
#include <mutex>
#include <system_error>

#include <sqlite3.h>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif

namespace orvane::db {

namespace {

// Windows gets the wide string and other systems the bytes Qt itself uses for file names, so a
// name with non-ASCII letters means the same file to std::filesystem as to QFile.
std::filesystem::path fsPath(const QString &path)
{
#ifdef Q_OS_WIN
    return std::filesystem::path(path.toStdWString());
#else
    return std::filesystem::path(QFile::encodeName(path).toStdString());
#endif
}

// For paths shown in messages; file operations keep Qt's forward slashes.
QString native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// An exception's text as the middle of a sentence: no final full stop.
QString reasonOf(const std::exception &e)
{
    QString reason = QString::fromUtf8(e.what()).trimmed();
    while (reason.endsWith(QLatin1Char('.'))) reason.chop(1);
    return reason;
}

// 5 March 2024 at 14:07 becomes "5 Mar 2024, 14:07".
QString dateText(const QDateTime &when)
{
    return when.toString(QStringLiteral("d MMM yyyy, HH:mm"));
}

bool sameFile(const QString &a, const QString &b)
{
    // The canonical path resolves links and "..", so two spellings of one file compare equal. It
    // is empty for a file that does not exist, hence the test below: two missing files must not
    // count as the same one.
    const QString ca = QFileInfo(a).canonicalFilePath();
    return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}

// A rename's directory entry reaches the disk only with the folder's own sync.
void syncFolder(const QString &folder)
{
#ifdef Q_OS_UNIX
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    // Best effort: the rename has already happened, so a folder that cannot be opened is no reason
    // to report failure.
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
#else
    Q_UNUSED(folder);
#endif
}

// Renames over an existing file in one step (std::filesystem does on both systems).
void replaceFile(const QString &from, const QString &to)
{
    std::error_code ec;
    // The error_code overload keeps the message to the system's reason; the exception it would
    // throw otherwise also carries both paths, which do not fit the sentences built from it.
    std::filesystem::rename(fsPath(from), fsPath(to), ec);
    if (ec) throw std::runtime_error(ec.message());
}

// A new empty file "<beside>.tmp-XXXXXX" in the same folder, so the final rename stays on
// one file system.
QString createTempBeside(const QString &beside)
{
    QTemporaryFile file(beside + QStringLiteral(".tmp-XXXXXX"));
    // The file has to outlive this object. From here on the caller owns it and removes it when a
    // later step fails.
    file.setAutoRemove(false);
    if (!file.open())
        throw std::runtime_error(QStringLiteral("the folder %1 cannot be written (%2)")
                                     .arg(native(QFileInfo(beside).absolutePath()), file.errorString())
                                     .toStdString());
    const QString name = file.fileName();
    file.close();
    return name;
}

// Deletes a temporary database with the files SQLite may have put beside it. Names that do not
// exist are passed over, since the result of remove is ignored.
void removeWithSideFiles(const QString &path)
{
    for (const char *suffix : {"", "-journal", "-wal", "-shm"}) QFile::remove(path + QLatin1String(suffix));
}

// Copies every page of from into the (empty) file to through SQLite, then makes the copy a
// single self-contained file (no write-ahead log).
void copyDatabase(const QString &from, const QString &to)
{
    // A second connection like the program's own, never creating the file: it reads only, and
    // unlike a read-only one it removes the log files it made when it closes last. SQLite
    // opens a write-protected file read-only by itself.
    sqlite3 *source = nullptr;
    const int opened = sqlite3_open_v2(from.toUtf8().constData(), &source, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                                       nullptr);
    // Owns the handle before the result is tested, because a failed open can still leave one to
    // close. Being declared before target, it is also closed after it.
    const std::unique_ptr<sqlite3, int (*)(sqlite3 *)> closeSource(source, sqlite3_close);
    if (opened != SQLITE_OK) throw DatabaseError(source ? sqlite3_errmsg(source) : sqlite3_errstr(opened), opened);
    sqlite3_busy_timeout(source, 5000);
    Connection target(to);
    sqlite3_backup *backup = sqlite3_backup_init(target.handle(), "main", source, "main");
    // SQLite records a failed start of the backup on the destination connection, so the code is
    // read from there.
    if (!backup) target.fail(sqlite3_errcode(target.handle()));
    // All pages in one step, under one read snapshot: writes by the running program neither
    // restart the copy nor end up half in it.
    const int rc = sqlite3_backup_step(backup, -1);
    // Finishing comes before the test so that the backup object is released on failure too; rc
    // still holds the result of the step.
    sqlite3_backup_finish(backup);
    if (rc != SQLITE_DONE) throw DatabaseError(sqlite3_errstr(rc), rc);
    // The journal mode is stored in the database file and so arrives with the copied pages.
    // Without this switch, content could sit in a log named after the temporary file, which the
    // later rename would leave behind.
    target.execScript("PRAGMA journal_mode = DELETE");
}

// Everything a restore needs to know about a file, read without changing it.
struct Examined {
    // Path, size and time are filled in for any outcome; the row counts only once the tables and
    // the integrity check are in order.
    BackupInfo info;
    bool notDatabase = false;
    QString unreadable; // SQLite's reason when the file could not be read at all
    // In the order of tableNames(), so the first entry, which the messages name, does not vary.
    QStringList missingTables;
    QString damage; // the integrity check's first finding

    // Only a higher version counts: a file with the same or an older schema version is not held
    // back by this.
    [[nodiscard]] bool newer() const { return info.userVersion > schema::schemaVersion; }
};

// Records SQLite's failures in the result instead of throwing them, so that each caller can word
// its own message. The checks go from cheap to costly, and a failed one leaves the later fields at
// their defaults.
Examined examine(const QString &path)
{
    Examined out;
    const QFileInfo file(path);
    out.info.path = file.absoluteFilePath();
    out.info.sizeBytes = file.size();
    out.info.modified = file.lastModified();
    try {
        // Read-only also skips the Connection's test for a writable folder, so a backup on
        // write-protected media can be examined.
        Connection c(path, /*readOnly=*/true);
        out.info.userVersion = schema::userVersion(c); // the first read: fails for a non-database
        for (const QString &table : tableNames())
            if (c.scalar<qint64>("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = ?", table)
                    .value_or(0)
                == 0)
                out.missingTables << table;
        QStringList findings;
        // A sound database yields the single row "ok"; otherwise there is a row for each finding.
        for (auto st = c.prepare("PRAGMA integrity_check"); st.step();) findings << st.get<QString>(0);
        if (findings != QStringList{QStringLiteral("ok")}) {
            // Lines starting with "***" are headings, so the first line without them is the one
            // worth showing.
            for (const QString &line : findings)
                if (!line.startsWith(QLatin1String("***"))) {
                    out.damage = line.trimmed();
                    break;
                }
            // When each row starts with a heading, all of them are joined instead: an empty damage
            // field would read as a sound file.
            if (out.damage.isEmpty()) out.damage = findings.join(QLatin1Char(' ')).trimmed();
            return out;
        }
        // Counting rows in a missing table would throw, and the handler below would then report
        // the file as unreadable instead of naming the table.
        if (!out.missingTables.isEmpty()) return out;
        // A table name cannot be bound as a parameter, so it is put into the SQL as a quoted
        // identifier; the names come from the fixed list only.
        for (const QString &table : tableNames())
            out.info.tables.append(
                {table, c.scalar<qint64>("SELECT count(*) FROM \"" + table.toStdString() + "\"").value_or(0)});
        out.info.completedPapers =
            c.scalar<qint64>("SELECT count(*) FROM exam_sessions WHERE status = 'completed'").value_or(0);
    } catch (const DatabaseError &e) {
        // Extended result codes keep the primary code in the low byte: SQLITE_CORRUPT_INDEX is
        // 779, and 779 & 0xff is 11, SQLITE_CORRUPT.
        switch (e.code() & 0xff) {
        case SQLITE_NOTADB:
            out.notDatabase = true;
            break;
        case SQLITE_CORRUPT:
            out.damage = reasonOf(e);
            break;
        default:
            out.unreadable = reasonOf(e);
            break;
        }
    }
    return out;
}

// The sentence that refuses a file as a backup to restore, or empty when it can be restored.
QString refusal(const Examined &e)
{
    // The order decides which reason is shown when several apply. The version is tested before the
    // tables, because a newer schema may lack one of today's tables and would otherwise be called
    // foreign.
    if (e.notDatabase) return QStringLiteral("This file is not an Orvane backup: it is not a database file.");
    if (!e.unreadable.isEmpty()) return QStringLiteral("The backup file could not be read: %1.").arg(e.unreadable);
    if (e.newer()) return QStringLiteral("This backup was made by a newer version of Orvane and cannot be restored here.");
    // With all eight tables missing the file is somebody else's database; with only "questions"
    // missing, the next test names that table.
    if (e.missingTables.size() == tableNames().size())
        return QStringLiteral("This file is not an Orvane backup: it holds none of Orvane's tables.");
    if (!e.missingTables.isEmpty())
        return QStringLiteral("This file is not an Orvane backup: it has no %1 table.").arg(e.missingTables.first());
    if (!e.damage.isEmpty()) return QStringLiteral("This backup is damaged and cannot be restored (%1).").arg(e.damage);
    return {};
}

// Builds the error for the caller to throw. The reason is set in mid-sentence, so it must come
// without a final full stop.
UserError backupFailure(const QString &reason)
{
    return UserError(QStringLiteral("Could not back up the database: %1.").arg(reason));
}

// The text promises an unchanged database, so a caller that has already moved something must put
// it back before throwing this.
UserError restoreFailure(const QString &reason)
{
    return UserError(QStringLiteral("Could not restore the backup: %1. The database was left as it was.").arg(reason));
}

UserError inUse()
{
    return UserError(QStringLiteral("Orvane has this database open; close Orvane and try again."));
}

// keptFilePath, or with "-2", "-3", ... before ".sqlite" when that name is taken.
QString unusedKeptPath(const QString &wanted)
{
    QString path = wanted;
    for (int n = 2; QFileInfo::exists(path); ++n) {
        // Starts again from the wanted name, or the numbers would pile up as "-2-3".
        path = wanted;
        // Seven is the length of ".sqlite", with which wanted has to end: "x-140709.sqlite"
        // becomes "x-140709-2.sqlite".
        path.insert(path.size() - 7, QStringLiteral("-%1").arg(n));
    }
    return path;
}

// Lets SQLite finish what the database's side files hold (roll back a hot journal, fold in
// the write-ahead log), so the file is complete on its own. A log that is still there after
// the last close means another connection has the file open.
void settle(const QString &databasePath)
{
    // Set only after the read and the checkpoint both went through. Logs beside a file that could
    // not be read do not show that someone else has it open.
    bool read = false;
    try {
        // The connection must close at the end of this block, before the side files are looked
        // for: its own log would otherwise be taken for another program's.
        Connection c(databasePath);
        c.scalar<qint64>("SELECT count(*) FROM sqlite_master");
        c.execScript("PRAGMA wal_checkpoint(TRUNCATE)");
        read = true;
    } catch (const std::exception &) {
        // Not a readable database: its side files are kept with it unread.
    }
    // Stands outside the try block, whose handler would swallow the exception.
    if (read && (QFileInfo::exists(databasePath + QStringLiteral("-wal"))
                 || QFileInfo::exists(databasePath + QStringLiteral("-shm"))))
        throw inUse();
}

const char *const keptSideFiles[] = {"-wal", "-journal"};

// Keeps the current file under kept, with the side files that belong to it (-shm is only an
// index, rebuilt from the log). A hard link keeps the database path filled until the
// staged copy replaces it; without one (FAT drives) the file is moved. Answers whether it
// was linked.
bool keepCurrent(const QString &databasePath, const QString &kept)
{
    std::error_code ec;
    // Creating a link fails when the name exists, so an earlier kept file is not overwritten here.
    std::filesystem::create_hard_link(fsPath(databasePath), fsPath(kept), ec);
    const bool linked = !ec;
    if (!linked) {
        std::filesystem::rename(fsPath(databasePath), fsPath(kept), ec);
        if (ec)
            throw std::runtime_error(QStringLiteral("the current file could not be kept as %1 (%2)")
                                         .arg(QFileInfo(kept).fileName(), QString::fromStdString(ec.message()))
                                         .toStdString());
    }
    for (const char *suffix : keptSideFiles) {
        // SQLite finds side files by name, so they take the kept file's name with the same suffix
        // and stay usable with it.
        const QString side = databasePath + QLatin1String(suffix);
        if (!QFileInfo::exists(side)) continue;
        std::filesystem::rename(fsPath(side), fsPath(kept + QLatin1String(suffix)), ec);
        if (ec) {
            // A log left beside the restored file would be replayed into it: stop here.
            for (const char *back : keptSideFiles)
                if (QFileInfo::exists(kept + QLatin1String(back)))
                    std::filesystem::rename(fsPath(kept + QLatin1String(back)), fsPath(databasePath + QLatin1String(back)), ec);
            // A link is just a second name and can be dropped; a moved file has to go back.
            if (linked)
                QFile::remove(kept);
            else
                std::filesystem::rename(fsPath(kept), fsPath(databasePath), ec);
            throw std::runtime_error(QStringLiteral("the file %1 could not be moved").arg(native(side)).toStdString());
        }
    }
    // Removed only after the log has moved away; left behind, this index would lie beside a
    // database it does not describe.
    QFile::remove(databasePath + QStringLiteral("-shm"));
    return linked;
}

// Reverses keepCurrent after a failed swap; linked must be the value it returned. Errors are
// ignored because the caller is already reporting the failure that led here.
void undoKeep(const QString &databasePath, const QString &kept, bool linked)
{
    std::error_code ec;
    if (linked)
        QFile::remove(kept);
    else
        std::filesystem::rename(fsPath(kept), fsPath(databasePath), ec);
    for (const char *suffix : keptSideFiles)
        if (QFileInfo::exists(kept + QLatin1String(suffix)))
            std::filesystem::rename(fsPath(kept + QLatin1String(suffix)), fsPath(databasePath + QLatin1String(suffix)), ec);
}

// What finishRestore needs, held from the user's confirmation until the database is closed.
struct PendingRestore {
    StagedRestore staged;
    QString databasePath;
};

// Guards s_pending; it is held for reading or changing the slot, not while a restore runs.
std::mutex s_pendingMutex;
std::optional<PendingRestore> s_pending;

// Capture 1 is the date. The anchors shut out unfinished copies such as
// "orvane-auto-2024-03-05.sqlite.tmp-Ab12Cd".
const QRegularExpression &autoFilePattern()
{
    static const QRegularExpression pattern(QStringLiteral("^orvane-auto-(\\d{4}-\\d{2}-\\d{2})\\.sqlite$"));
    return pattern;
}

} // namespace

const QStringList &tableNames()
{
    static const QStringList names{QStringLiteral("app_settings"),   QStringLiteral("exam_levels"),
                                   QStringLiteral("subjects"),       QStringLiteral("question_banks"),
                                   QStringLiteral("questions"),      QStringLiteral("student_users"),
                                   QStringLiteral("exam_sessions"),  QStringLiteral("session_answers")};
    return names;
}

// Zero means an empty table, an unknown name or a file whose rows were not counted.
qint64 BackupInfo::rows(const QString &table) const
{
    for (const TableRows &t : tables)
        if (t.table == table) return t.rows;
    return 0;
}

// The checks before the temporary file is made leave nothing to clean up. After that, each failure
// removes the temporary file, and an existing target stays untouched until the rename.
BackupInfo backupDatabase(const QString &sourcePath, const QString &targetPath)
{
    if (targetPath.isEmpty()) throw backupFailure(QStringLiteral("no backup file was chosen"));
    if (!QFileInfo(sourcePath).isFile())
        throw backupFailure(QStringLiteral("there is no database file at %1").arg(native(sourcePath)));
    const QFileInfo target(targetPath);
    if (target.isDir()) throw backupFailure(QStringLiteral("%1 is a folder").arg(native(targetPath)));
    if (sameFile(sourcePath, targetPath))
        throw backupFailure(QStringLiteral("the backup cannot be written over the database itself"));
    if (!target.absoluteDir().exists())
        throw backupFailure(QStringLiteral("the folder %1 does not exist").arg(native(target.absolutePath())));

    // Declared outside the try block so that the handlers can remove the file; it stays empty if
    // creating it failed.
    QString temp;
    try {
        temp = createTempBeside(target.absoluteFilePath());
        copyDatabase(sourcePath, temp);
        // Examines the copy rather than the source, as the copy is what will be relied on. The
        // schema version is not tested: a database from a newer program can still be backed up.
        const Examined copy = examine(temp);
        QString problem;
        if (copy.notDatabase)
            problem = QStringLiteral("%1 is not a database file").arg(native(sourcePath));
        else if (!copy.unreadable.isEmpty())
            problem = QStringLiteral("the copy could not be read back (%1)").arg(copy.unreadable);
        else if (!copy.damage.isEmpty())
            problem = QStringLiteral("the copy failed SQLite's integrity check (%1)").arg(copy.damage);
        else if (!copy.missingTables.isEmpty())
            problem = QStringLiteral("%1 is not an Orvane database (it has no %2 table)")
                          .arg(native(sourcePath), copy.missingTables.first());
        if (!problem.isEmpty()) throw backupFailure(problem);
        replaceFile(temp, target.absoluteFilePath());
        syncFolder(target.absolutePath());
        BackupInfo info = copy.info;
        // A fresh QFileInfo, since target may have cached what was there before the rename. The
        // path, size and time recorded so far belong to the temporary name.
        const QFileInfo written(target.absoluteFilePath());
        info.path = written.absoluteFilePath();
        info.sizeBytes = written.size();
        info.modified = written.lastModified();
        return info;
    } catch (const UserError &) {
        // Already a finished sentence, so it passes on unchanged; the handler below would wrap it
        // in a second one.
        if (!temp.isEmpty()) removeWithSideFiles(temp);
        throw;
    } catch (const std::exception &e) {
        if (!temp.isEmpty()) removeWithSideFiles(temp);
        throw backupFailure(reasonOf(e));
    }
}

// Only the path is taken from the database object: the copy runs on a connection of its own.
BackupInfo backupDatabase(const Database &database, const QString &targetPath)
{
    return backupDatabase(database.path(), targetPath);
}

BackupInfo inspectBackup(const QString &path)
{
    if (path.isEmpty() || !QFileInfo(path).isFile())
        throw UserError(QStringLiteral("There is no backup file at %1.").arg(native(path)));
    const Examined e = examine(path);
    // An empty refusal also means that the row counts in info are complete.
    if (const QString refused = refusal(e); !refused.isEmpty()) throw UserError(refused);
    return e.info;
}

// "data.sqlite" on 5 March 2024 at 14:07:09 gives "data.before-restore-20240305-140709.sqlite".
// Another extension stays in the name, and the result ends in ".sqlite" either way, as
// unusedKeptPath requires.
QString keptFilePath(const QString &databasePath, const QDateTime &now)
{
    const QFileInfo file(databasePath);
    QString name = file.fileName();
    if (name.endsWith(QLatin1String(".sqlite"), Qt::CaseInsensitive)) name.chop(7);
    return file.absoluteDir().filePath(
        QStringLiteral("%1.before-restore-%2.sqlite").arg(name, now.toString(QStringLiteral("yyyyMMdd-HHmmss"))));
}

StagedRestore stageRestore(const QString &backupPath, const QString &databasePath, const QDateTime &now)
{
    if (sameFile(backupPath, databasePath))
        throw UserError(QStringLiteral("This file is the database itself, not a backup of it."));
    StagedRestore staged;
    // Refuses an unsuitable backup before anything is written beside the database.
    staged.backup = inspectBackup(backupPath);
    const QFileInfo database(databasePath);
    if (!database.absoluteDir().exists())
        throw restoreFailure(QStringLiteral("the folder %1 does not exist").arg(native(database.absolutePath())));
    try {
        staged.stagedPath = createTempBeside(database.absoluteFilePath());
        copyDatabase(backupPath, staged.stagedPath);
        // The backup was checked above, but this copy is the file that will replace the database,
        // so it is read back as well.
        const Examined copy = examine(staged.stagedPath);
        if (const QString refused = refusal(copy); !refused.isEmpty())
            throw std::runtime_error(QStringLiteral("the copy beside the database did not read back whole (%1)")
                                         .arg(refused)
                                         .toStdString());
        // A temporary file is created for its owner alone; the rename would otherwise leave the
        // database with those narrower permissions.
        if (database.exists()) QFile::setPermissions(staged.stagedPath, database.permissions());
    } catch (const std::exception &e) {
        if (!staged.stagedPath.isEmpty()) removeWithSideFiles(staged.stagedPath);
        throw restoreFailure(reasonOf(e));
    }
    // Only a proposal: finishRestore tests the name again, as it may be taken by then.
    if (database.exists()) staged.keptPath = unusedKeptPath(keptFilePath(databasePath, now));
    return staged;
}

// Can also be called after a successful finish, when the staged name no longer exists and nothing
// is removed.
void discardStagedRestore(const StagedRestore &staged)
{
    if (!staged.stagedPath.isEmpty()) removeWithSideFiles(staged.stagedPath);
}

RestoreResult finishRestore(const StagedRestore &staged, const QString &databasePath)
{
    // Its destructor runs on each way out, thrown errors included. After a successful swap the
    // staged file already bears the database's name, so there is nothing left to delete.
    struct Discard {
        const StagedRestore &staged;
        ~Discard() { discardStagedRestore(staged); }
    } discard{staged};

    if (staged.stagedPath.isEmpty() || !QFileInfo::exists(staged.stagedPath))
        throw restoreFailure(QStringLiteral("the checked copy of the backup is missing"));
    const QFileInfo database(databasePath);
    RestoreResult result{database.absoluteFilePath(), {}, staged.backup};
    if (database.exists()) {
        // Must come before keepCurrent, so that the kept file holds what was still in the log.
        settle(result.databasePath);
        // The staged name is empty if the database came into being only after staging; a name is
        // then made from the current time.
        result.keptPath = unusedKeptPath(staged.keptPath.isEmpty()
                                             ? keptFilePath(databasePath, QDateTime::currentDateTime())
                                             : staged.keptPath);
        bool linked = false;
        try {
            linked = keepCurrent(result.databasePath, result.keptPath);
        } catch (const std::exception &e) {
            throw restoreFailure(reasonOf(e));
        }
        try {
            // When linked, the rename only redirects the database name; the kept name still leads
            // to the old content.
            replaceFile(staged.stagedPath, result.databasePath);
        } catch (const std::exception &e) {
            undoKeep(result.databasePath, result.keptPath, linked);
            throw restoreFailure(reasonOf(e));
        }
    } else {
        // Side files without their database belong to nothing.
        for (const char *suffix : {"-journal", "-wal", "-shm"}) QFile::remove(databasePath + QLatin1String(suffix));
        try {
            replaceFile(staged.stagedPath, result.databasePath);
        } catch (const std::exception &e) {
            throw restoreFailure(reasonOf(e));
        }
    }
    syncFolder(database.absolutePath());
    return result;
}

RestoreResult restoreDatabase(const QString &backupPath, const QString &databasePath, const QDateTime &now)
{
    return finishRestore(stageRestore(backupPath, databasePath, now), databasePath);
}

void setPendingRestore(const StagedRestore &staged, const QString &databasePath)
{
    std::lock_guard lock(s_pendingMutex);
    // A new request replaces the waiting one, whose staged copy would otherwise stay on the disk.
    if (s_pending) discardStagedRestore(s_pending->staged);
    s_pending = PendingRestore{staged, databasePath};
}

bool hasPendingRestore()
{
    std::lock_guard lock(s_pendingMutex);
    return s_pending.has_value();
}

// Reports success and failure alike as text, so nothing thrown by the restore reaches the caller.
std::optional<QString> runPendingRestore()
{
    std::optional<PendingRestore> pending;
    {
        std::lock_guard lock(s_pendingMutex);
        // Empties the slot before the work starts: a request is tried once, even if it fails, and
        // the lock is not held during the file operations.
        pending.swap(s_pending);
    }
    if (!pending) return std::nullopt;
    try {
        const RestoreResult result = finishRestore(pending->staged, pending->databasePath);
        QString text = QStringLiteral("Restored the backup of %1.").arg(dateText(result.backup.modified));
        if (!result.keptPath.isEmpty())
            text += QStringLiteral(" The previous database is kept as %1.").arg(QFileInfo(result.keptPath).fileName());
        return text;
    } catch (...) {
        return errorMessage(std::current_exception());
    }
}

QString AutomaticBackups::folder(const QString &databasePath)
{
    return QFileInfo(databasePath).absoluteDir().filePath(QStringLiteral("Backups"));
}

// Must keep to the form autoFilePattern expects, or list would overlook the copy and it would not
// be pruned.
QString AutomaticBackups::fileName(const QDate &date)
{
    return QStringLiteral("orvane-auto-%1.sqlite").arg(date.toString(QStringLiteral("yyyy-MM-dd")));
}

QList<AutomaticBackups::Entry> AutomaticBackups::list(const QString &databasePath)
{
    QList<Entry> entries;
    const QDir dir(folder(databasePath));
    for (const QFileInfo &file : dir.entryInfoList({QStringLiteral("orvane-auto-*.sqlite")}, QDir::Files)) {
        const auto match = autoFilePattern().match(file.fileName());
        // The wildcard is only a coarse filter. A name must match the pattern and hold a real
        // date: "orvane-auto-2024-02-30.sqlite" fails the date test, is not listed and so is not
        // deleted by takeIfDue.
        if (!match.hasMatch()) continue;
        const QDate date = QDate::fromString(match.captured(1), QStringLiteral("yyyy-MM-dd"));
        if (date.isValid()) entries.append({date, file.absoluteFilePath(), file.size()});
    }
    std::sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) { return a.date > b.date; });
    return entries;
}

QString AutomaticBackups::takeIfDue(const QString &databasePath, const QDate &today)
{
    try {
        const QDir dir(folder(databasePath));
        const QString target = dir.filePath(fileName(today));
        // With today's copy present nothing else happens either, neither clearing leftovers nor
        // pruning.
        if (QFileInfo::exists(target)) return {};
        if (!QDir().mkpath(dir.path()))
            throw backupFailure(QStringLiteral("the folder %1 could not be made").arg(native(dir.path())));
        // Copies a power cut interrupted: never renamed into place, so nothing refers to them.
        static const QRegularExpression leftover(
            QStringLiteral("^orvane-auto-\\d{4}-\\d{2}-\\d{2}\\.sqlite\\.tmp-[A-Za-z0-9]{6}(-journal)?$"));
        for (const QString &name : dir.entryList({QStringLiteral("orvane-auto-*.tmp-*")}, QDir::Files))
            if (leftover.match(name).hasMatch()) QFile::remove(dir.filePath(name));
        // Throws on failure, so older copies are deleted only after a new one is in place.
        backupDatabase(databasePath, target);
        const QList<Entry> entries = list(databasePath);
        // The list runs from newest to oldest: with eight entries, index 7 is the oldest and the
        // only one removed.
        for (qsizetype i = kept; i < entries.size(); ++i) QFile::remove(entries[i].path);
        return {};
    } catch (...) {
        return errorMessage(std::current_exception());
    }
}

} // namespace orvane::db
