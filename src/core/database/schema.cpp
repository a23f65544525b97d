#include "schema.h"

#include "connection.h"
#include "integritycheck.h"
#include "passagekeys.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <QStringList>

#include <sqlite3.h>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace orvane::db::schema {

namespace {

std::string boolColumn(const char *name, const char *defaultValue, bool nullable = false)
{
    std::string out = std::string("\"") + name + "\" INTEGER";
    out += nullable ? " NULL" : " NOT NULL";
    if (defaultValue) out += std::string(" DEFAULT ") + defaultValue;
    out += std::string(" CHECK (\"") + name + "\" IN (0, 1))";
    return out;
}

} // namespace

std::vector<std::string> createTableStatements(int version)
{
    const bool v2 = version >= 2;
    const bool v3 = version >= 3;
    std::vector<std::string> out;
    out.push_back(R"(CREATE TABLE IF NOT EXISTS "app_settings" ("key" TEXT NOT NULL, "value" TEXT NOT NULL, "updated_at" INTEGER NOT NULL, PRIMARY KEY ("key")))");
    out.push_back(R"(CREATE TABLE IF NOT EXISTS "exam_levels" ("id" TEXT NOT NULL, "name" TEXT NOT NULL, "short_name" TEXT NOT NULL, "description" TEXT NOT NULL, "default_duration_minutes" INTEGER NOT NULL, )" +
                  boolColumn("is_enabled", "1") +
                  R"(, "sort_order" INTEGER NOT NULL, PRIMARY KEY ("id")))");
    out.push_back(R"(CREATE TABLE IF NOT EXISTS "subjects" ("id" TEXT NOT NULL, "exam_level_id" TEXT NOT NULL, "name" TEXT NOT NULL, "code" TEXT NOT NULL, "category" TEXT NOT NULL, )" +
                  boolColumn("is_core", "0") + ", " + boolColumn("is_active", "1") +
                  R"(, "default_duration_minutes" INTEGER NOT NULL, PRIMARY KEY ("id")))");
    out.push_back(R"(CREATE TABLE IF NOT EXISTS "question_banks" ("id" TEXT NOT NULL, "subject_id" TEXT NOT NULL, "exam_level_id" TEXT NOT NULL, "class_level" TEXT NOT NULL, "year" INTEGER NOT NULL, "title" TEXT NOT NULL, "instructions" TEXT NULL, "duration_minutes" INTEGER NOT NULL, "source_file_name" TEXT NOT NULL, "question_count" INTEGER NOT NULL, )" +
                  (v2 ? boolColumn("is_archived", "0") + ", " : std::string()) +
                  R"("imported_at" INTEGER NOT NULL, PRIMARY KEY ("id")))");
    out.push_back(R"(CREATE TABLE IF NOT EXISTS "questions" ("id" TEXT NOT NULL, "bank_id" TEXT NOT NULL REFERENCES question_banks (id) ON DELETE CASCADE, "external_id" TEXT NOT NULL, "order_index" INTEGER NOT NULL, "section" TEXT NULL, "passage" TEXT NULL, "question_text" TEXT NOT NULL, "options_json" TEXT NOT NULL, "correct_option" TEXT NOT NULL, "explanation" TEXT NULL, "topic" TEXT NULL, "difficulty" TEXT NULL, )" +
                  (v3 ? std::string(R"("passage_key" INTEGER NULL, )") : std::string()) + R"(PRIMARY KEY ("id")))");
    out.push_back(R"(CREATE TABLE IF NOT EXISTS "student_users" ("id" TEXT NOT NULL, "username" TEXT NOT NULL UNIQUE, "display_name" TEXT NOT NULL, "class_level" TEXT NOT NULL, "password_hash" TEXT NOT NULL, "created_at" INTEGER NOT NULL, "last_login_at" INTEGER NULL, PRIMARY KEY ("id")))");
    out.push_back(R"(CREATE TABLE IF NOT EXISTS "exam_sessions" ("id" TEXT NOT NULL, "student_id" TEXT NULL, "guest_name" TEXT NULL, "exam_level_id" TEXT NOT NULL, "subject_id" TEXT NOT NULL, "subject_name" TEXT NOT NULL, "bank_ids_json" TEXT NOT NULL, "year_label" TEXT NOT NULL, "exam_look" TEXT NOT NULL, "practice_mode" TEXT NOT NULL, )" +
                  boolColumn("instant_feedback", "0") +
                  R"(, "status" TEXT NOT NULL, "total_questions" INTEGER NOT NULL, "answered_count" INTEGER NOT NULL DEFAULT 0, "correct_count" INTEGER NOT NULL DEFAULT 0, "duration_seconds" INTEGER NOT NULL, "remaining_seconds" INTEGER NOT NULL, "elapsed_seconds" INTEGER NOT NULL DEFAULT 0, "current_index" INTEGER NOT NULL DEFAULT 0, "started_at" INTEGER NOT NULL, )" +
                  (v2 ? std::string(R"("deadline_at" INTEGER NULL, )") : std::string()) +
                  R"("completed_at" INTEGER NULL, "updated_at" INTEGER NOT NULL, PRIMARY KEY ("id")))");
    out.push_back(R"(CREATE TABLE IF NOT EXISTS "session_answers" ("id" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, "session_id" TEXT NOT NULL REFERENCES exam_sessions (id) ON DELETE CASCADE, "question_id" TEXT NOT NULL, "order_index" INTEGER NOT NULL, "selected_option" TEXT NULL, )" +
                  boolColumn("is_flagged", "0") + ", " + boolColumn("is_checked", "0") + ", " +
                  boolColumn("is_correct", nullptr, true) +
                  R"(, "answered_at" INTEGER NULL))");
    return out;
}

std::vector<std::string> createIndexStatements()
{
    return {
        "CREATE INDEX IF NOT EXISTS idx_session_answers_session_id ON session_answers (session_id)",
        "CREATE INDEX IF NOT EXISTS idx_questions_bank_id ON questions (bank_id)",
        "CREATE INDEX IF NOT EXISTS idx_exam_sessions_student_id ON exam_sessions (student_id)",
        // Holds all a draw reads of each candidate, so drawing never touches the question rows.
        "CREATE INDEX IF NOT EXISTS idx_questions_draw ON questions (bank_id, order_index, passage_key)",
    };
}

void createIndexes(Connection &c)
{
    for (const auto &sql : createIndexStatements()) c.execScript(sql);
}

int userVersion(Connection &c)
{
    return int(c.scalar<qint64>("PRAGMA user_version").value_or(0));
}

namespace {

// One step up from the version before it. An older file climbs one step at a time, each in
// its own transaction, so adding a version later is one new entry here.
struct UpgradeStep {
    int to;
    void (*run)(Connection &);
};

const UpgradeStep upgradeSteps[] = {
    {2, [](Connection &c) {
         c.execScript(R"(ALTER TABLE question_banks ADD COLUMN "is_archived" INTEGER NOT NULL DEFAULT 0 CHECK ("is_archived" IN (0, 1)))");
         c.execScript(R"(ALTER TABLE exam_sessions ADD COLUMN "deadline_at" INTEGER NULL)");
     }},
    {3, [](Connection &c) {
         c.execScript(R"(ALTER TABLE questions ADD COLUMN "passage_key" INTEGER NULL)");
         passagekeys::fill(c);
     }},
};

void setVersion(Connection &c, int version)
{
    c.execScript("PRAGMA user_version = " + std::to_string(version));
}

} // namespace

// SQLite's quick check: page and index structure, without the slower cross-checks.
void checkIntegrity(Connection &c)
{
    QStringList problems;
    try {
        for (auto st = c.prepare("PRAGMA quick_check"); st.step();) problems << st.get<QString>(0);
    } catch (const DatabaseError &e) {
        const int code = e.code() & 0xff;
        if (code != SQLITE_CORRUPT && code != SQLITE_NOTADB) throw; // busy, interrupted, a read error
        throw UnusableFileError(UnusableFileError::Damaged, std::string("the file is damaged: ") + e.what());
    }
    if (problems == QStringList{QStringLiteral("ok")}) return;
    QString first = problems.value(0);
    if (first.size() > 160) first = first.left(160) + QStringLiteral("…");
    throw UnusableFileError(UnusableFileError::Damaged,
                            QStringLiteral("the file is damaged (%1)").arg(first).toStdString());
}

void checkVersion(Connection &c)
{
    int version = 0;
    try {
        version = userVersion(c); // the first read: fails here for a file that is not a database
    } catch (const DatabaseError &e) {
        if ((e.code() & 0xff) == SQLITE_CORRUPT)
            throw UnusableFileError(UnusableFileError::Damaged, std::string("the file is damaged: ") + e.what());
        throw;
    }
    if (version > schemaVersion)
        throw UnusableFileError(UnusableFileError::NewerVersion,
                                "the file was made by a newer version of Orvane (database version " +
                                    std::to_string(version) + "; this version knows up to " +
                                    std::to_string(schemaVersion) + ")");
}

void migrate(Connection &c, OpenMode mode)
{
    checkVersion(c);
    const int version = userVersion(c);
    const bool onNetworkFolder = isOnNetworkFolder(c.path());
    // An upgrade writes: the file must be sound before it is changed. Otherwise the program
    // checks the file beside its run (IntegrityCheck), except where a second reader cannot
    // open it beside this one, or where such a check found it damaged before.
    const QString damageMark = IntegrityCheck::damageMarkPath(c.path());
    const bool markedDamaged = mode == OpenMode::Program && QFileInfo::exists(damageMark);
    if (version < schemaVersion || (mode == OpenMode::Program && onNetworkFolder) || markedDamaged) {
        checkIntegrity(c);
        if (markedDamaged) QFile::remove(damageMark);
    }
    if (onNetworkFolder) {
        // Exclusive locking keeps SQLite's lock state in this process, which network shares
        // cannot be trusted with; the rollback journal needs no shared memory file.
        c.execScript("PRAGMA locking_mode = EXCLUSIVE");
        c.execScript("PRAGMA journal_mode = DELETE");
    } else {
        // Write-ahead logging: one sync per commit instead of two, so saving each answer stays
        // quick, and FULL keeps every committed answer through a power cut.
        c.execScript("PRAGMA journal_mode = WAL");
    }
    c.execScript("PRAGMA synchronous = FULL");
    // A 32 MB page cache holds a school's whole question store, so drawing papers and
    // listing results read memory instead of the file.
    if (mode == OpenMode::Program) c.execScript("PRAGMA cache_size = -32000");
    if (version == 0) {
        // A new file gets the newest tables directly, in one transaction.
        c.inTransaction([&] {
            for (const auto &sql : createTableStatements()) c.execScript(sql);
            createIndexes(c);
            setVersion(c, schemaVersion);
        });
    } else {
        for (const auto &step : upgradeSteps) {
            if (step.to <= version) continue;
            c.inTransaction([&] {
                step.run(c);
                setVersion(c, step.to);
            });
        }
    }
    c.execScript("PRAGMA foreign_keys = ON");
    if (!c.wasCreated()) createIndexes(c);
}

bool isNetworkFileSystemType(const QByteArray &type)
{
    static const QByteArrayList network = {"cifs", "smbfs", "smb3", "smb2", "nfs", "nfs4", "ncpfs",
                                           "afs", "9p", "fuse.sshfs", "davfs", "fuse.davfs2"};
    return network.contains(type.toLower());
}

bool isOnNetworkFolder(const QString &databasePath)
{
    const QString path = QFileInfo(databasePath).absolutePath();
    if (path.startsWith(QLatin1String("\\\\")) || path.startsWith(QLatin1String("//"))) return true; // UNC
    const QStorageInfo storage(path);
    if (!storage.isValid()) return false;
#ifdef Q_OS_WIN
    // A mapped drive letter reports the server's file system (often NTFS).
    const std::wstring root = QDir::toNativeSeparators(storage.rootPath()).toStdWString();
    if (GetDriveTypeW(root.c_str()) == DRIVE_REMOTE) return true;
#endif
    return isNetworkFileSystemType(storage.fileSystemType());
}

QString journalDescription(const QString &databasePath)
{
    return isOnNetworkFolder(databasePath)
               ? QStringLiteral("rollback journal with exclusive locking (the folder is on a network share)")
               : QStringLiteral("write-ahead log");
}

} // namespace orvane::db::schema
