// orvanectl when the disk fills up, on a file made by a newer version and on files it may
// not change: it says why, exits non-zero and loses nothing.

#include "support/rawsqlite.h"
#include "support/testsupport.h"

#include "core/utils/jsonbankparser.h"

#include <QDir>
#include <QFile>

#include <nlohmann/json.hpp>

#include <grp.h>
#include <unistd.h>

#include <sqlite3.h>

using namespace orvane;
using orvane::test::CliRun;
using orvane::test::diskFullAfter;
using orvane::test::orvanectl;

using orvane::test::countRows;

namespace {

// Gives back the literal text "<missing>" when the file cannot be opened, so a file that has
// vanished fails a comparison with the expected bytes instead of passing for an empty one.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// WriteOnly truncates, so any earlier content is replaced. The QFile closes on return, which puts
// the bytes on disk before a child process reads them. A failed ASSERT leaves only this helper;
// the calling test carries on.
void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Runs SQL over a raw SQLite connection of its own, opened and closed within the call, so no
// connection from here is left when orvanectl opens the file.
void exec(const QString &path, const std::string &sql)
{
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
    char *error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    // The message is allocated by SQLite and must go back through sqlite3_free, which accepts the
    // null left by a successful run.
    sqlite3_free(error);
    sqlite3_close(db);
}

// The sample template's first question, 2000 times: the largest bank a file may hold.
QByteArray largestBank()
{
    auto doc = nlohmann::ordered_json::parse(JsonBankParser::sampleTemplateJson().toStdString());
    // This has to be a copy: the next statement replaces the array that the question sits in.
    const auto first = doc["questions"][0];
    doc["questions"] = nlohmann::ordered_json::array();
    for (int i = 0; i < 2000; ++i) {
        auto q = first;
        // Each copy gets its own id, q-0 to q-1999, so no two of the 2000 questions share one.
        q["id"] = "q-" + std::to_string(i);
        doc["questions"].push_back(q);
    }
    return QByteArray::fromStdString(doc.dump());
}

// Lists partial writes and SQLite's side files in this one folder, not in its subfolders. Names
// that start with a dot are included through QDir::Hidden, and an empty list means that nothing
// was left behind.
QStringList leftovers(const QString &folder)
{
    return QDir(folder).entryList({"*.part", "*-wal", "*-shm", "*-journal"}, QDir::Files | QDir::Hidden);
}

} // namespace

// Every test gets a fresh fixture and so its own database file. A test prepares that file or its
// folder, runs orvanectl as a separate process, then judges it by exit code, output and what is on
// disk afterwards. The optional second argument of orvanectl() sets limits on the child alone, so
// the test process can still inspect and repair the files.
class OrvanectlSafety : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The tests insert into exam_sessions and look up the subjects table without creating
        // either, so opening must leave the schema in place. Closing again comes before any child
        // process or raw connection uses the file.
        m_temp.open();
        m_temp.close();
    }
    [[nodiscard]] QString db() const { return m_temp.path(); }
    // Puts the file beside the database, so leftovers() on that one folder covers both imports and
    // exports.
    [[nodiscard]] QString file(const QString &name) const { return QDir(m_temp.dirPath()).filePath(name); }

    test::TempDatabase m_temp;
};

TEST_F(OrvanectlSafety, AnImportThatFillsTheDiskStoresNothingAndSaysWhy)
{
    const QString bank = file("maths_2023.json");
    writeAll(bank, largestBank());
    const CliRun run = orvanectl({"bank", "import", "--db", db(), bank}, diskFullAfter(256 * 1024));
    // A failed import of a bank ends with 1, while a database that is refused or an export that
    // cannot be saved ends with 2 in the tests below.
    EXPECT_EQ(run.code, 1) << run.out.toStdString();
    EXPECT_FALSE(run.out.contains("Imported")) << run.out.toStdString();
    EXPECT_TRUE(run.err.contains("maths_2023.json: ")) << run.err.toStdString();
    // Both tables must be empty: a bank row without its questions, or some of the 2000 questions,
    // would mean that the import was stored in part.
    EXPECT_EQ(countRows(db(), "question_banks"), 0);
    EXPECT_EQ(countRows(db(), "questions"), 0);

    // Given room, the same file imports.
    const CliRun again = orvanectl({"bank", "import", "--db", db(), bank});
    EXPECT_EQ(again.code, 0) << again.err.toStdString();
    EXPECT_EQ(countRows(db(), "questions"), 2000);
}

// An export onto an earlier one that no longer fits leaves the earlier file as it was.
TEST_F(OrvanectlSafety, AWriteThatFillsTheDiskKeepsThePreviousFile)
{
    // Enough completed papers for a class sheet larger than the room left.
    exec(db(), "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1500) "
               "INSERT INTO exam_sessions (id, guest_name, exam_level_id, subject_id, subject_name, bank_ids_json, "
               "year_label, exam_look, practice_mode, status, total_questions, correct_count, duration_seconds, "
               "remaining_seconds, started_at, completed_at, updated_at) SELECT 'session-' || i, 'Guest ' || i, "
               "'junior_waec', 'maths', 'Mathematics', '[]', '2024', 'waec', 'timedExam', 'completed', 40, 30, 0, 0, "
               "1700000000, 1700000000 + i, 1700000000 FROM n");
    const struct {
        const char *name;
        // Each list ends in "-o", so the target path can be appended as that option's value.
        QStringList args;
        // Bytes the child may write, chosen to be less than the output needs. For the 1500 papers,
        // 64 * 1024 = 65536 bytes leaves about 43 bytes per paper.
        qint64 room;
    } cases[] = {
        {"class sheet csv", {"results", "csv", "--db", db(), "-o"}, 64 * 1024},
        {"class sheet pdf", {"results", "pdf", "--db", db(), "-o"}, 64 * 1024},
        {"bank template", {"bank", "template", "-o"}, 512},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString target = file("earlier-export");
        const QByteArray earlier = "the export a teacher made last week\n";
        // Written anew for each case, because the roomy run of the case before has replaced the
        // file.
        writeAll(target, earlier);
        const CliRun run = orvanectl(c.args + QStringList{target}, diskFullAfter(c.room));
        EXPECT_EQ(run.code, 2);
        EXPECT_TRUE(run.err.contains("could not be saved")) << run.err.toStdString();
        EXPECT_EQ(readAll(target), earlier);
        EXPECT_EQ(leftovers(m_temp.dirPath()), QStringList{});

        // The same command without the limit must succeed and replace the file, which ties the
        // first failure to the lack of room and not to the arguments.
        const CliRun roomy = orvanectl(c.args + QStringList{target});
        EXPECT_EQ(roomy.code, 0) << roomy.err.toStdString();
        EXPECT_NE(readAll(target), earlier);
    }
}

TEST_F(OrvanectlSafety, AFileFromANewerVersionIsRefusedAndUntouched)
{
    exec(db(), "PRAGMA user_version = 99");
    const QByteArray before = readAll(db());
    const QString bank = file("english_2025.json");
    writeAll(bank, JsonBankParser::sampleTemplateJson().toUtf8());
    // One command that would write and one that only reads: both must be refused, and the bytes
    // are compared after both have run.
    for (const QStringList &args : {QStringList{"bank", "import", "--db", db(), bank},
                                    QStringList{"results", "csv", "--db", db()}}) {
        const CliRun run = orvanectl(args);
        EXPECT_EQ(run.code, 2) << args.join(' ').toStdString();
        EXPECT_TRUE(run.err.contains("was made by a newer version of Orvane; it was left untouched."))
            << run.err.toStdString();
    }
    EXPECT_EQ(readAll(db()), before);
    EXPECT_EQ(leftovers(m_temp.dirPath()), QStringList{});
}

// The whole-file check runs before an import writes, also when it starts on the worker while
// the bank is parsed.
TEST_F(OrvanectlSafety, AnImportIntoADamagedFileIsRefusedAndLeavesItUntouched)
{
    // Stays 0 if the table is not found. SQLite numbers pages from 1, and page 1 holds the file
    // header, so the check for more than 1 also keeps the header from being overwritten.
    qint64 page = 0;
    {
        sqlite3 *raw = nullptr;
        ASSERT_EQ(sqlite3_open(db().toUtf8().constData(), &raw), SQLITE_OK);
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(raw, "SELECT rootpage FROM sqlite_master WHERE name = 'subjects'", -1, &st, nullptr);
        if (sqlite3_step(st) == SQLITE_ROW) page = sqlite3_column_int64(st, 0);
        sqlite3_finalize(st);
        sqlite3_close(raw);
    }
    ASSERT_GT(page, 1);
    {
        QFile f(db());
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        // Page numbers start at 1 and the offset assumes 4096-byte pages: page 5 would begin at 4
        // * 4096 = 16384.
        ASSERT_TRUE(f.seek((page - 1) * 4096));
        // Overwrites the root page of subjects and the page after it, 8192 bytes in all. The
        // header stays intact, so the file still looks like a database from its start.
        f.write(QByteArray(2 * 4096, 'Z'));
    }
    const QByteArray before = readAll(db());
    const QString bank = file("english_2025.json");
    writeAll(bank, JsonBankParser::sampleTemplateJson().toUtf8());

    const CliRun run = orvanectl({"bank", "import", "--db", db(), bank});
    EXPECT_EQ(run.code, 2);
    EXPECT_TRUE(run.err.contains("cannot be opened (the file is damaged")) << run.err.toStdString();
    EXPECT_FALSE(run.out.contains("Imported")) << run.out.toStdString();
    EXPECT_EQ(readAll(db()), before);
    EXPECT_EQ(leftovers(m_temp.dirPath()), QStringList{});
}

// Permissions only bind an ordinary user: as root, the child runs as "nobody".
TEST_F(OrvanectlSafety, AReadOnlyFileOrFolderIsReportedAndLeavesNoFilesBehind)
{
    constexpr uid_t nobody = 65534;
    const bool root = ::getuid() == 0;
    // Runs in the child only. The test process keeps its own rights, which it needs to change
    // owners and permissions between runs.
    const auto asUser = [root] {
        if (!root) return;
        ::setgroups(0, nullptr);
        // The group must change first, because after setuid the process no longer has the right to
        // do it. Code 99 marks a failed switch, apart from the codes expected of orvanectl, and
        // _exit skips the exit handlers copied from the test process.
        if (::setgid(nobody) != 0 || ::setuid(nobody) != 0) ::_exit(99);
    };
    const QString folder = m_temp.dirPath();
    const struct {
        const char *name;
        // Qt's flags use one hex digit each for owner, current user, group and others, so 0x7755
        // corresponds to mode 0755 and 0x4444 to 0444.
        QFile::Permissions folderPermissions;
        // Matters only as root: whether "nobody" owns the folder. In the second case the file
        // itself is writable but its folder is not, and SQLite needs to create its journal files
        // there.
        bool folderOwned;
        QFile::Permissions filePermissions;
        const char *reason;
    } cases[] = {
        {"read-only file", QFile::Permissions(0x7755), true, QFile::Permissions(0x4444), "the file is read-only"},
        {"read-only folder", QFile::Permissions(0x5555), false, QFile::Permissions(0x6644),
         "the folder that holds it does not allow changes"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        if (root) {
            ASSERT_EQ(::chown(QFile::encodeName(db()).constData(), nobody, nobody), 0);
            ASSERT_EQ(::chown(QFile::encodeName(folder).constData(), c.folderOwned ? nobody : 0, 0), 0);
        }
        ASSERT_TRUE(QFile::setPermissions(db(), c.filePermissions));
        ASSERT_TRUE(QFile::setPermissions(folder, c.folderPermissions));
        const CliRun run = orvanectl({"bank", "list", "--db", db()}, asUser);
        ASSERT_NE(run.code, 99) << "could not switch to an ordinary user";
        EXPECT_EQ(run.code, 2);
        EXPECT_TRUE(run.err.contains(c.reason)) << run.err.toStdString();
        EXPECT_EQ(leftovers(folder), QStringList{});

        // Once the administrator allows changes again, the file works.
        ASSERT_TRUE(QFile::setPermissions(folder, QFile::Permissions(0x7755)));
        ASSERT_TRUE(QFile::setPermissions(db(), QFile::Permissions(0x6644)));
        if (root) {
            // The second case left the folder with root, and mode 0755 lets only the owner create
            // files in it, so "nobody" must own it for the run that should work.
            ASSERT_EQ(::chown(QFile::encodeName(folder).constData(), nobody, 0), 0);
        }
        const CliRun fixed = orvanectl({"bank", "list", "--db", db()}, asUser);
        EXPECT_EQ(fixed.code, 0) << fixed.err.toStdString();
        if (root) {
            ASSERT_EQ(::chown(QFile::encodeName(folder).constData(), 0, 0), 0);
        }
    }
}
