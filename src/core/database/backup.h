#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace orvane::db {

class Database;

// Backups of the one database file and their restore. Copies are made through SQLite (a
// consistent snapshot even while the program writes), written to a temporary file beside
// the target, checked, and only then renamed into place: a failed backup or restore never
// leaves half a file where a whole one was. Failures throw UserError with a finished sentence.

// The eight tables, in creation order.
const QStringList &tableNames();

struct TableRows {
    QString table;
    qint64 rows = 0;
};

// What a backup (or database) file holds.
struct BackupInfo {
    QString path;
    qint64 sizeBytes = 0;
    QDateTime modified; // the file's last-modified time
    int userVersion = 0;
    QList<TableRows> tables; // the eight tables, in creation order
    qint64 completedPapers = 0;

    [[nodiscard]] qint64 rows(const QString &table) const;
};

// Copies the database at sourcePath to targetPath (replacing a file there only once the copy
// has passed SQLite's integrity check). Safe while the program has the database open.
BackupInfo backupDatabase(const QString &sourcePath, const QString &targetPath);
BackupInfo backupDatabase(const Database &database, const QString &targetPath);

// Opens the file read-only and answers what it holds, or throws the sentence that says why
// it cannot be restored (not a database, not Orvane's, made by a newer version, damaged).
BackupInfo inspectBackup(const QString &path);

// "<folder>/<name>.before-restore-yyyyMMdd-HHmmss.sqlite" beside the database, where the
// current file is kept when a backup replaces it.
QString keptFilePath(const QString &databasePath, const QDateTime &now);

// A restore in two steps: stage (the slow part: check the backup and copy it into a
// temporary file beside the database, while the program may still run) and finish (keep the
// current file and rename the staged copy into its place, once nothing has the file open).
// Keeping other programs away meanwhile is the caller's part (the program's own lock); finish
// still refuses a database that another connection has open.
struct StagedRestore {
    BackupInfo backup;
    QString stagedPath;
    QString keptPath; // empty when there is no current file to keep
};
struct RestoreResult {
    QString databasePath;
    QString keptPath; // empty when there was no file to keep
    BackupInfo backup;
};

StagedRestore stageRestore(const QString &backupPath, const QString &databasePath, const QDateTime &now);
// Removes the staged copy whatever happens; on failure the database path holds what it held.
RestoreResult finishRestore(const StagedRestore &staged, const QString &databasePath);
void discardStagedRestore(const StagedRestore &staged);
// Both steps at once (the command-line tool).
RestoreResult restoreDatabase(const QString &backupPath, const QString &databasePath, const QDateTime &now);

// A restore confirmed in the running program. The console stages it and ends the event loop;
// the host, once its window and database are gone, calls runPendingRestore() and starts the
// program again. Nothing happens when no restore was asked for.
void setPendingRestore(const StagedRestore &staged, const QString &databasePath);
[[nodiscard]] bool hasPendingRestore();
// Finishes the pending restore, if any: the sentence to show in the next run (success or
// the reason it failed, the database then being as it was), or nothing when none was asked.
std::optional<QString> runPendingRestore();

// One copy a day in the "Backups" folder beside the database, named
// "orvane-auto-yyyy-MM-dd.sqlite"; the newest seven are kept, no other file is touched.
class AutomaticBackups {
public:
    static constexpr int kept = 7;

    struct Entry {
        QDate date;
        QString path;
        qint64 sizeBytes = 0;
    };

    [[nodiscard]] static QString folder(const QString &databasePath);
    [[nodiscard]] static QString fileName(const QDate &date);
    // Newest first.
    [[nodiscard]] static QList<Entry> list(const QString &databasePath);
    // Takes today's copy unless it exists, then keeps the newest seven. Never throws: answers
    // the reason when the copy could not be made, an empty string otherwise.
    static QString takeIfDue(const QString &databasePath, const QDate &today);
};

} // namespace orvane::db
