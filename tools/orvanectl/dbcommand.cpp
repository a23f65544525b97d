// orvanectl db check: is a database file healthy? db backup / db restore: copies of it.

#include "commands.h"

#include "core/database/backup.h"
#include "core/database/database.h"
#include "core/database/schema.h"
#include "core/platform/instancelock.h"

#include <QDir>
#include <QFileInfo>

namespace orvanectl {

namespace {

// Checks, backs up or restores one database file, chosen by the first argument. Each command
// settles its paths before touching a database, then does the work inside a try block that turns
// exceptions into a message and an exit code. The check opens the file read-only, gathers a Report
// on the database's worker and prints it afterwards, while backup and restore leave the copying to
// the database library and print the row counts it returns. Restore replaces a file, so it also
// takes the instance lock.
const char *const dbUsage = "Usage: orvanectl db check [--db PATH]\n"
                            "       orvanectl db backup FILE [--db PATH]\n"
                            "       orvanectl db restore FILE [--db PATH]\n";

// Plain values copied out of the database, so printing needs no connection.
struct Report {
    int version = 0;
    QStringList integrity;
    QStringList foreignKeyProblems;
    // In the order they are printed. An empty count means that the table does not exist, which
    // differs from a count of 0.
    QList<std::pair<QString, std::optional<qint64>>> counts;
};

// Runs on the database's worker with its connection and only reads. An SQL error leaves as an
// exception, which check() receives through the future.
Report inspect(orvane::db::Connection &c)
{
    Report r;
    r.version = orvane::db::schema::userVersion(c);
    // SQLite answers with the single row "ok" for a sound file and otherwise with a row per
    // problem found, so the rows are kept as a list.
    for (auto st = c.prepare("PRAGMA integrity_check"); st.step();) r.integrity << st.get<QString>(0);
    // Each row is one broken reference: the table, the row id in it, and the table it should point
    // to. No rows means that all references hold.
    for (auto st = c.prepare("PRAGMA foreign_key_check"); st.step();)
        r.foreignKeyProblems << QStringLiteral("%1 row %2 refers to a missing %3 row")
                                    .arg(st.get<QString>(0), st.get<QString>(1), st.get<QString>(2));
    for (const char *table : {"app_settings", "exam_levels", "subjects", "question_banks", "questions",
                              "student_users", "exam_sessions", "session_answers"}) {
        // Existence is looked up first, because counting a missing table would throw and lose the
        // rest of the report.
        const bool exists = c.scalar<qint64>("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = ?",
                                             QString::fromLatin1(table))
                                .value_or(0) > 0;
        r.counts.append({QString::fromLatin1(table),
                         exists ? c.scalar<qint64>(std::string("SELECT count(*) FROM \"") + table + "\"")
                                : std::nullopt});
    }
    return r;
}

void printRows(const orvane::db::BackupInfo &info, Io &io)
{
    io.out << "Rows:\n";
    // The field width stays set on the stream, so it goes back to 0 after the name; otherwise the
    // count and the line break would be padded too. A 14-letter name gets two blanks after it.
    for (const auto &t : info.tables)
        io.out << "  " << qSetFieldWidth(16) << Qt::left << t.table << qSetFieldWidth(0) << t.rows << "\n";
}

// Takes [--db PATH] and exactly one FILE; false (with the message) otherwise.
bool takeFileAndDatabase(QStringList &args, const char *command, QString &file, QString &database, Io &io)
{
    // The default is set first and stays when --db is absent. It can be empty when there is no
    // Documents folder, which the callers check for.
    database = defaultDatabasePath();
    if (!takeOption(args, "--db", database, io)) return false;
    // Runs after --db and its value have been removed, so what is left must be the one backup
    // file.
    if (args.size() != 1) {
        io.err << "Name one backup file: orvanectl db " << command << " FILE [--db PATH]\n";
        return false;
    }
    file = args.first();
    return true;
}

int backup(QStringList args, Io &io)
{
    QString file, path;
    if (!takeFileAndDatabase(args, "backup", file, path, io)) return UsageError;
    // isFile also turns away folders, so the backup starts only from an existing file.
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        io.err << "There is no database file at \"" << path << "\".\n";
        return UsageError;
    }
    orvane::db::BackupInfo info;
    try {
        // Reports failure by exception; info is declared outside the try so that it can be printed
        // afterwards. The paths have been checked by now, so a failure here gives DataError.
        info = orvane::db::backupDatabase(path, file);
    } catch (const std::exception &e) {
        io.err << e.what() << "\n";
        return DataError;
    }
    io.out << "Backed up " << QDir::toNativeSeparators(path) << " to " << QDir::toNativeSeparators(info.path) << "\n";
    io.out << "Size: " << info.sizeBytes << " bytes\n";
    printRows(info, io);
    return Ok;
}

int restore(QStringList args, Io &io)
{
    QString file, path;
    if (!takeFileAndDatabase(args, "restore", file, path, io)) return UsageError;
    // Only the backup has to exist. The target may be missing, in which case the restore creates
    // it and there is no earlier file to keep.
    if (!QFileInfo(file).isFile()) {
        io.err << "There is no backup file at \"" << file << "\".\n";
        return UsageError;
    }
    if (path.isEmpty()) {
        io.err << "There is no Documents folder for the database; name it with --db PATH.\n";
        return UsageError;
    }
    // Held until the restore has returned, so Orvane cannot open the file half-way through the
    // swap. (The restore itself also refuses a file another connection has open.)
    orvane::InstanceLock programLock(path);
    if (programLock.tryLock() == orvane::InstanceLock::State::HeldElsewhere) {
        io.err << "Orvane has this database open; close Orvane and try again.\n";
        return DataError;
    }
    orvane::db::RestoreResult result;
    try {
        // The current time is passed in and not read by the restore itself. The result names the
        // backup used, the database written and, if there was one, the previous file that was
        // kept.
        result = orvane::db::restoreDatabase(file, path, QDateTime::currentDateTime());
    } catch (const std::exception &e) {
        io.err << e.what() << "\n";
        return DataError;
    }
    io.out << "Restored " << QDir::toNativeSeparators(result.backup.path) << " (backup of "
           << result.backup.modified.toString(QStringLiteral("d MMM yyyy, HH:mm")) << ") into "
           << QDir::toNativeSeparators(result.databasePath) << "\n";
    if (result.keptPath.isEmpty())
        io.out << "There was no database there before, so none was kept.\n";
    else
        io.out << "The previous database is kept as " << QDir::toNativeSeparators(result.keptPath) << "\n";
    printRows(result.backup, io);
    return Ok;
}

// Returns Ok for a healthy file, DataError when a check fails and UsageError when the file is
// missing or cannot be opened, so a script can tell a damaged database from a wrong path.
int check(QStringList args, Io &io)
{
    QString path = defaultDatabasePath();
    if (!takeOption(args, "--db", path, io)) return UsageError;
    if (!args.isEmpty()) {
        io.err << "Unexpected argument \"" << args.first() << "\". Usage: orvanectl db check [--db PATH]\n";
        return UsageError;
    }
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        io.err << "There is no database file at \"" << path << "\".\n";
        return UsageError;
    }

    // Read-only, so that checking does not alter the file, not even one of another schema version.
    orvane::db::Database database(path, nullptr, nullptr, /*readOnly=*/true);
    Report report;
    try {
        // The work happens on the worker and result() waits for it. An opening that failed is
        // rethrown here too, which is why the message speaks of opening.
        auto future = database.run([](orvane::db::Connection &c) { return inspect(c); });
        report = future.result();
    } catch (const std::exception &e) {
        io.err << "The file \"" << path << "\" cannot be opened as a database: " << e.what() << "\n";
        return UsageError;
    }

    bool healthy = true;
    io.out << "Database: " << path << "\n";
    io.out << "Schema version: " << report.version;
    // A version that differs in either direction makes the file unhealthy; only a higher one gets
    // the extra remark below.
    if (report.version != orvane::db::schema::schemaVersion) {
        io.out << " (expected " << orvane::db::schema::schemaVersion << ")";
        healthy = false;
    }
    if (report.version > orvane::db::schema::schemaVersion)
        io.out << " (made by a newer version of Orvane; this version leaves it untouched)";
    io.out << "\nJournal: " << orvane::db::schema::journalDescription(path);
    io.out << "\nIntegrity check: " << report.integrity.join("; ") << "\n";
    // Must be exactly one row reading "ok". An empty list or a list of problems both differ from
    // it and count as unhealthy.
    if (report.integrity != QStringList{"ok"}) healthy = false;
    if (report.foreignKeyProblems.isEmpty()) {
        io.out << "Foreign-key check: ok\n";
    } else {
        healthy = false;
        io.out << "Foreign-key check: " << report.foreignKeyProblems.size() << " problem(s)\n";
        for (const QString &p : report.foreignKeyProblems) io.out << "  " << p << "\n";
    }
    io.out << "Rows:\n";
    for (const auto &[table, count] : report.counts) {
        io.out << "  " << qSetFieldWidth(16) << Qt::left << table << qSetFieldWidth(0);
        // Tests whether there is a count, not whether it is above zero: an empty table prints 0
        // and is healthy, a missing one is not.
        if (count) {
            io.out << *count << "\n";
        } else {
            io.out << "missing\n";
            healthy = false;
        }
    }
    io.out << (healthy ? "Healthy.\n" : "Not healthy.\n");
    return healthy ? Ok : DataError;
}

} // namespace

// A missing or unknown word falls through to the usage text and UsageError. The arguments are
// copied because takeFirst removes the command word before the rest is passed on.
int runDb(const QStringList &arguments, Io &io)
{
    QStringList args = arguments;
    const QString command = args.isEmpty() ? QString() : args.takeFirst();
    if (command == QLatin1String("check")) return check(args, io);
    if (command == QLatin1String("backup")) return backup(args, io);
    if (command == QLatin1String("restore")) return restore(args, io);
    io.err << dbUsage;
    return UsageError;
}

} // namespace orvanectl
