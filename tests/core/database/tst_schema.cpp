/*
 * Checks what reaches the disk when the database is opened: the stored table and index
 * definitions, the version number, the upgrade of an older file and the refusal of a file that
 * must not be used. Most tests open and close the file through TempDatabase, then read it with
 * rawQuery over a separate SQLite connection, so the result is judged without the program's own
 * database layer. Tests that spoil a file first close it, change it with rawExec or by writing
 * bytes, and then open it again. The refusal tests compare the file's whole content before and
 * after, because a refused file must stay exactly as it was.
 */
#include "support/testsupport.h"

#include "core/database/integritycheck.h"
#include "core/database/schema.h"
#include "core/database/tables.h"

#include <QFile>

#include <functional>

#include <sqlite3.h>

using namespace orvane;
using namespace orvane::db;

namespace {

// Runs one read against a file with plain SQLite, outside the worker.
QStringList rawQuery(const QString &path, const std::string &sql)
{
    sqlite3 *handle = nullptr;
    // Read-only, so a query can neither change the file under test nor create one that is missing.
    sqlite3_open_v2(path.toUtf8().constData(), &handle, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt *st = nullptr;
    QStringList rows;
    // A statement that does not compile gives an empty list, the same as a query without rows. The
    // statement pointer then stays null, which sqlite3_finalize accepts.
    if (sqlite3_prepare_v2(handle, sql.c_str(), -1, &st, nullptr) == SQLITE_OK) {
        while (sqlite3_step(st) == SQLITE_ROW) {
            // SQL NULL comes back as a null pointer and so becomes empty text. A test that must
            // tell NULL from an empty string asks for "IS NULL" in its SQL instead.
            QStringList cells;
            for (int i = 0; i < sqlite3_column_count(st); ++i)
                cells << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, i)));
            rows << cells.join(QLatin1Char('|'));
        }
    }
    // The statement goes before the connection: sqlite3_close refuses to close while a statement
    // is still alive.
    sqlite3_finalize(st);
    sqlite3_close(handle);
    return rows;
}

// Runs one or more statements separated by semicolons and creates the file if there is none, which
// the upgrade test uses to build an old file from nothing. A failed assertion here returns from
// this helper only; the calling test goes on.
void rawExec(const QString &path, const std::string &sql)
{
    sqlite3 *handle = nullptr;
    sqlite3_open(path.toUtf8().constData(), &handle);
    char *error = nullptr;
    const int rc = sqlite3_exec(handle, sql.c_str(), nullptr, nullptr, &error);
    ASSERT_EQ(rc, SQLITE_OK) << (error ? error : "");
    sqlite3_close(handle);
}

// Gives the definition as SQLite keeps it in the file, so comparisons are exact down to spaces and
// quotes. A table that does not exist gives an empty string, because value(0) of an empty list is
// a default QString.
QString tableSql(const QString &path, const char *table)
{
    return rawQuery(path, std::string("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = '") +
                              table + "'")
        .value(0);
}

// Takes the names from the row type in its declared order. Compared with actualColumns, two
// swapped columns fail just as a missing one does.
template <class Row> QStringList expectedColumns()
{
    QStringList names;
    for (const auto &c : Row::columns()) names << QString::fromLatin1(c.name);
    return names;
}

QStringList actualColumns(const QString &path, const char *table)
{
    QStringList names;
    for (const QString &row : rawQuery(path, std::string("SELECT name FROM pragma_table_info('") + table + "')"))
        names << row;
    return names;
}

} // namespace

TEST(Schema, NewFileHasTheTablesIndexesAndVersion)
{
    test::TempDatabase temp;
    temp.open(false);
    temp.close();
    const QString path = temp.path();

    // The version is written out as a number here and in the upgrade test, so a new schema version
    // needs both changed.
    EXPECT_EQ(rawQuery(path, "PRAGMA user_version"), QStringList{"3"});
    // Tables are listed in the order they were created. The filter drops SQLite's own tables, such
    // as sqlite_sequence, which exists because session_answers uses AUTOINCREMENT.
    EXPECT_EQ(rawQuery(path, "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' "
                             "ORDER BY rowid"),
              QStringList({"app_settings", "exam_levels", "subjects", "question_banks", "questions",
                           "student_users", "exam_sessions", "session_answers"}));
    // The idx_ filter leaves out the indexes SQLite makes by itself for PRIMARY KEY and UNIQUE,
    // whose names start with sqlite_autoindex.
    EXPECT_EQ(rawQuery(path, "SELECT name || ':' || tbl_name FROM sqlite_master WHERE type = 'index' AND "
                             "name LIKE 'idx_%' ORDER BY rowid"),
              QStringList({"idx_session_answers_session_id:session_answers", "idx_questions_bank_id:questions",
                           "idx_exam_sessions_student_id:exam_sessions", "idx_questions_draw:questions"}));

    // Column order of every table matches its row type.
    EXPECT_EQ(actualColumns(path, "app_settings"), expectedColumns<AppSetting>());
    EXPECT_EQ(actualColumns(path, "exam_levels"), expectedColumns<ExamLevel>());
    EXPECT_EQ(actualColumns(path, "subjects"), expectedColumns<Subject>());
    EXPECT_EQ(actualColumns(path, "question_banks"), expectedColumns<QuestionBank>());
    EXPECT_EQ(actualColumns(path, "questions"), expectedColumns<Question>());
    EXPECT_EQ(actualColumns(path, "student_users"), expectedColumns<StudentUser>());
    EXPECT_EQ(actualColumns(path, "exam_sessions"), expectedColumns<ExamSession>());
    EXPECT_EQ(actualColumns(path, "session_answers"), expectedColumns<SessionAnswer>());

    // The stored definitions, written out independently.
    EXPECT_EQ(tableSql(path, "app_settings"),
              R"(CREATE TABLE "app_settings" ("key" TEXT NOT NULL, "value" TEXT NOT NULL, "updated_at" INTEGER NOT NULL, PRIMARY KEY ("key")))");
    EXPECT_EQ(tableSql(path, "exam_levels"),
              R"(CREATE TABLE "exam_levels" ("id" TEXT NOT NULL, "name" TEXT NOT NULL, "short_name" TEXT NOT NULL, "description" TEXT NOT NULL, "default_duration_minutes" INTEGER NOT NULL, "is_enabled" INTEGER NOT NULL DEFAULT 1 CHECK ("is_enabled" IN (0, 1)), "sort_order" INTEGER NOT NULL, PRIMARY KEY ("id")))");
    EXPECT_EQ(tableSql(path, "questions"),
              R"(CREATE TABLE "questions" ("id" TEXT NOT NULL, "bank_id" TEXT NOT NULL REFERENCES question_banks (id) ON DELETE CASCADE, "external_id" TEXT NOT NULL, "order_index" INTEGER NOT NULL, "section" TEXT NULL, "passage" TEXT NULL, "question_text" TEXT NOT NULL, "options_json" TEXT NOT NULL, "correct_option" TEXT NOT NULL, "explanation" TEXT NULL, "topic" TEXT NULL, "difficulty" TEXT NULL, "passage_key" INTEGER NULL, PRIMARY KEY ("id")))");
    // is_correct may be NULL despite its check: NULL IN (0, 1) is itself NULL, and SQLite rejects
    // a row only when a check is false.
    EXPECT_EQ(tableSql(path, "session_answers"),
              R"(CREATE TABLE "session_answers" ("id" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, "session_id" TEXT NOT NULL REFERENCES exam_sessions (id) ON DELETE CASCADE, "question_id" TEXT NOT NULL, "order_index" INTEGER NOT NULL, "selected_option" TEXT NULL, "is_flagged" INTEGER NOT NULL DEFAULT 0 CHECK ("is_flagged" IN (0, 1)), "is_checked" INTEGER NOT NULL DEFAULT 0 CHECK ("is_checked" IN (0, 1)), "is_correct" INTEGER NULL CHECK ("is_correct" IN (0, 1)), "answered_at" INTEGER NULL))");
    const QString sessions = tableSql(path, "exam_sessions");
    for (const char *fragment : {R"("instant_feedback" INTEGER NOT NULL DEFAULT 0 CHECK ("instant_feedback" IN (0, 1)))",
                                 R"("answered_count" INTEGER NOT NULL DEFAULT 0)", R"("deadline_at" INTEGER NULL)",
                                 R"("student_id" TEXT NULL)", R"(PRIMARY KEY ("id"))"})
        EXPECT_TRUE(sessions.contains(QString::fromUtf8(fragment))) << fragment;
    EXPECT_TRUE(tableSql(path, "student_users").contains(R"("username" TEXT NOT NULL UNIQUE)"));
    // The fragment runs on into imported_at to pin the position: in a new file is_archived stands
    // just before it. In an upgraded file the same column is the last one, so SQL that must work
    // on both has to name its columns.
    EXPECT_TRUE(tableSql(path, "question_banks")
                    .contains(R"("is_archived" INTEGER NOT NULL DEFAULT 0 CHECK ("is_archived" IN (0, 1)), "imported_at")"));
    EXPECT_TRUE(tableSql(path, "subjects").contains(R"("is_core" INTEGER NOT NULL DEFAULT 0 CHECK ("is_core" IN (0, 1)), "is_active" INTEGER NOT NULL DEFAULT 1 CHECK ("is_active" IN (0, 1)))"));
}

// Builds a version 1 file with one bank and one unfinished session, lets the program open it, and
// checks that the new columns and indexes arrive while the old rows survive.
TEST(Schema, UpgradesASchemaOneFile)
{
    test::TempDatabase temp;
    const QString path = temp.path();
    std::string script = "BEGIN;";
    // The statements are joined into one script, so each gets a semicolon here. The whole script
    // is one transaction, ending with user_version set to 1.
    for (const auto &sql : schema::createTableStatements(1)) script += sql + ";";
    // The bank's insert names no columns, so its 11 values must match the version 1 table exactly.
    // It would fail on a table that already had is_archived.
    script += "INSERT INTO question_banks VALUES ('b1', 'jw_eng', 'junior_waec', 'JSS 3', 2020, 'T', NULL, 45, "
              "'f.json', 3, 1700000000);"
              "INSERT INTO exam_sessions (id, exam_level_id, subject_id, subject_name, bank_ids_json, year_label, "
              "exam_look, practice_mode, status, total_questions, duration_seconds, remaining_seconds, "
              "started_at, updated_at) VALUES ('s1', 'junior_waec', 'jw_eng', 'English', '[\"b1\"]', '2020', "
              "'waec', 'timedExam', 'in_progress', 3, 600, 600, 1700000000, 1700000000);"
              "PRAGMA user_version = 1; COMMIT;";
    rawExec(path, script);
    // Proves that the starting file really lacks the column. Without this, the checks after the
    // open could pass with no upgrade having taken place.
    ASSERT_FALSE(actualColumns(path, "question_banks").contains("is_archived"));

    temp.open(false);
    temp.close();
    EXPECT_EQ(rawQuery(path, "PRAGMA user_version"), QStringList{"3"});
    // SQLite appends an added column, so both new columns come last in their tables.
    EXPECT_EQ(actualColumns(path, "question_banks").last(), "is_archived");
    EXPECT_EQ(actualColumns(path, "exam_sessions").last(), "deadline_at");
    // The old row takes the column's default, so a bank imported before the upgrade counts as not
    // archived.
    EXPECT_EQ(rawQuery(path, "SELECT is_archived FROM question_banks"), QStringList{"0"});
    // Asks for IS NULL and expects 1, since rawQuery would show the bare NULL as empty text. A
    // session from before the upgrade has no deadline.
    EXPECT_EQ(rawQuery(path, "SELECT deadline_at IS NULL FROM exam_sessions"), QStringList{"1"});
    EXPECT_EQ(rawQuery(path, "SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name LIKE 'idx_%'"),
              QStringList{"4"});
    // The added boolean refuses other values like every boolean column.
    EXPECT_TRUE(tableSql(path, "question_banks").contains(R"(CHECK ("is_archived" IN (0, 1)))"));

    // The definitions are kept as text, so a second open that altered or rebuilt a table
    // differently, or added an index, would show up as a difference.
    const QStringList before = rawQuery(path, "SELECT type, name, sql FROM sqlite_master ORDER BY name");
    temp.open(true);
    temp.close();
    EXPECT_EQ(rawQuery(path, "SELECT type, name, sql FROM sqlite_master ORDER BY name"), before);
    EXPECT_EQ(rawQuery(path, "SELECT count(*) FROM question_banks"), QStringList{"1"});
}

// The file already has the current version when its index is dropped, so the index has to come
// back on an ordinary open, without any upgrade step.
TEST(Schema, ExistingFileRegainsMissingIndexes)
{
    test::TempDatabase temp;
    temp.open(false);
    temp.close();
    rawExec(temp.path(), "DROP INDEX idx_questions_bank_id;");
    temp.open(false);
    temp.close();
    EXPECT_EQ(rawQuery(temp.path(), "SELECT count(*) FROM sqlite_master WHERE name = 'idx_questions_bank_id'"),
              QStringList{"1"});
}

TEST(Schema, AFileThatIsNotADatabaseFailsAndIsLeftAlone)
{
    test::TempDatabase temp;
    // 45 bytes repeated 200 times make 9000, far more than SQLite's 100-byte header. An empty file
    // would not do here, because SQLite accepts one as a new database.
    const QByteArray content = QByteArray("These are a teacher's notes, not a database.\n").repeated(200);
    {
        // The block closes the file, so all the text is on disk before the database opens it.
        QFile file(temp.path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    db::AppDatabase database(temp.path());
    EXPECT_THROW(test::await(database.ensureSeeded()), db::DatabaseError);
    QFile file(temp.path());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), content);
}

namespace {

// A file that cannot be opened gives the same empty array as an empty file, so callers pass a path
// that exists.
QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Overwrites the first page of a table with a pattern SQLite cannot read.
void damageTablePage(const QString &path, const std::string &table)
{
    // The root page is looked up in the file, as its number depends on the order in which tables
    // and indexes were created. The database must be closed first, so that the page's latest
    // content is in the main file and not in the write-ahead log.
    const QStringList page = rawQuery(path, "SELECT rootpage FROM sqlite_master WHERE name = '" + table + "'");
    const QStringList size = rawQuery(path, "PRAGMA page_size");
    ASSERT_EQ(page.size(), 1);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    // Pages are numbered from 1, so page 5 of a file with 4096-byte pages starts at byte 4 × 4096
    // = 16384.
    ASSERT_TRUE(f.seek((page.first().toLongLong() - 1) * size.first().toLongLong()));
    // Exactly one page is replaced, so the file keeps its length and its other pages stay intact.
    f.write(QByteArray(size.first().toInt(), '\x5a'));
}

// The papers' table: no step of opening and seeding reads it, only a check of the whole file.
void damagePapersPage(const QString &path) { damageTablePage(path, "exam_sessions"); }

// Opening the file as the program does refuses it for that reason, and writes nothing to it.
void expectRefusedUntouched(const QString &path, UnusableFileError::Kind kind)
{
    const QByteArray before = fileBytes(path);
    {
        // The inner block destroys the database before the bytes are compared, so anything written
        // while closing would be noticed too. An exception of another type is not caught here and
        // fails the test.
        AppDatabase database(path);
        try {
            test::await(database.ensureSeeded());
            ADD_FAILURE() << "the file was used";
        } catch (const UnusableFileError &e) {
            EXPECT_EQ(e.kind(), kind) << e.what();
        }
    }
    EXPECT_EQ(fileBytes(path), before);
}

} // namespace

// Files this build must not use are refused before anything is written to them.
TEST(Schema, NewerAndDamagedFilesAreRefusedAndLeftUntouched)
{
    const struct {
        const char *name;
        // Spoils a complete, closed database at the given path. It runs after a normal open, so
        // the spoiled part is the one thing wrong with the file.
        std::function<void(const QString &)> spoil;
        UnusableFileError::Kind kind;
    } cases[] = {
        {"newer version", [](const QString &p) { rawExec(p, "PRAGMA user_version = 99;"); }, UnusableFileError::NewerVersion},
        {"damaged page that an earlier check marked",
         [](const QString &p) {
             // The damaged page alone would not stop the open, because opening does not read it.
             // The mark beside the file is what leads to the refusal, and its presence is enough:
             // it is created empty.
             damagePapersPage(p);
             QFile mark(IntegrityCheck::damageMarkPath(p));
             ASSERT_TRUE(mark.open(QIODevice::WriteOnly));
         },
         UnusableFileError::Damaged},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A new database for each case, so that neither the damage nor the mark carries over to
        // the next one.
        test::TempDatabase temp;
        temp.open();
        temp.close();
        c.spoil(temp.path());
        expectRefusedUntouched(temp.path(), c.kind);
    }
}

// The program's open leaves the whole-file check to a reader beside it; what that reader finds
// damaged, the next open refuses until the file is sound again.
TEST(Schema, TheCheckBesideTheRunMarksADamagedFileForTheNextOpen)
{
    test::TempDatabase temp;
    temp.open();
    const QString mark = IntegrityCheck::damageMarkPath(temp.path());
    // The check runs while the database is open. An empty text means that nothing was found, and
    // then no mark is left.
    EXPECT_EQ(test::await(IntegrityCheck(temp.path()).result()), QString());
    EXPECT_FALSE(QFile::exists(mark));
    temp.close();
    // Taken after closing, so that the main file is complete and can later stand in for a restored
    // backup.
    const QByteArray sound = fileBytes(temp.path());

    damagePapersPage(temp.path());
    temp.open(); // the open and the seeding never read that page
    {
        IntegrityCheck check(temp.path());
        const QString damage = test::await(check.result());
        EXPECT_TRUE(damage.startsWith("the file is damaged")) << damage.toStdString();
    }
    // The mark outlives both the check and the open database. It is how the finding reaches the
    // next start.
    EXPECT_TRUE(QFile::exists(mark));
    temp.close();

    expectRefusedUntouched(temp.path(), UnusableFileError::Damaged);
    // Refusing the file does not use up the mark, so further starts refuse it as well.
    EXPECT_TRUE(QFile::exists(mark));

    // A sound file in its place (a restored backup) opens, and the mark goes.
    QFile file(temp.path());
    // WriteOnly empties the file first, so nothing of the damaged content remains. The mark is
    // still there when the file is opened again: a mark alone does not condemn a file that has
    // become sound.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(sound);
    file.close();
    temp.open();
    EXPECT_FALSE(QFile::exists(mark));
}

// Upper and lower case count as the same, as NFS shows. Similar names do not match: ntfs is a
// local type although it differs from nfs by one letter. An empty type counts as local.
TEST(Schema, NetworkFileSystemsAreRecognised)
{
    const struct {
        QByteArray type;
        bool network;
    } cases[] = {{"cifs", true}, {"smb3", true}, {"nfs4", true}, {"NFS", true}, {"ext4", false},
                 {"tmpfs", false}, {"ntfs", false}, {"", false}};
    for (const auto &c : cases) EXPECT_EQ(schema::isNetworkFileSystemType(c.type), c.network) << c.type.constData();

    test::TempDatabase temp; // a local temporary folder
    EXPECT_FALSE(schema::isOnNetworkFolder(temp.path()));
    temp.open();
    // The write-ahead log needs memory shared between the processes on one machine, which a
    // network folder cannot provide. The mode is stored in the file, so this separate connection
    // sees it. The test needs a temporary folder on a local disk.
    EXPECT_EQ(rawQuery(temp.path(), "PRAGMA journal_mode"), QStringList{"wal"});
}
