// Results and bank packs between two real lab computers' stores.

#include "support/labcomputers.h"

#include "core/database/usererror.h"
#include "features/admin/data/resultspack.h"
#include "features/exam/data/examrepository.h"

#include <QFile>
#include <QSet>

#include <sqlite3.h>

using namespace orvane;
using namespace orvane::test;

namespace {

// One fixed instant is the clock for both exporting and importing, so times taken from it are the
// same in every run and store dumps can be compared row for row.
const QDateTime importTime = QDateTime::fromSecsSinceEpoch(1710000000);

// A failed open is reported but the path still comes back. The file is closed when the function
// returns, so the caller can open the path at once.
QString writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}

// The sentence a failed call refused with, or empty when it did not fail.
template <class F> QString refusal(F &&call)
{
    try {
        call();
    } catch (const UserError &e) {
        // Just UserError is turned into text. Any other exception passes through and fails the
        // test, so an internal error cannot be mistaken for a refusal.
        return e.message();
    }
    return {};
}

// Sorted so the comparison does not depend on row order. Repeated ids are kept, so a paper merged
// twice would show up as an extra entry.
QStringList completedIds(db::Database &database)
{
    return await(database.run([](db::Connection &c) {
        QStringList ids;
        for (const SessionResultRow &row : AdminRepository::readCompletedResults(c)) ids << row.sessionId;
        ids.sort();
        return ids;
    }));
}

// Two filled stores, made afresh for each test, so an import in one test cannot be seen by the
// next. The tests carry a pack from one to the other as a real file: exportFrom() writes it,
// importInto() merges it, and scalar() or lab::dump() reads what the store then holds.
class ResultsPack : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The expected numbers rest on what the two stores share: the paper shared-1, the paper
        // moved-1 (finished on A, still in progress on B), the username ada.obi and the four
        // sample banks.
        lab::fillComputerA(m_a.open());
        lab::fillComputerB(m_b.open());
    }

    // The pack is written to the exporting computer's own directory. Two exports under the same
    // name from one computer overwrite each other, so a test that needs both has to pass a name.
    QString exportFrom(TempDatabase &computer, pack::Kind kind = pack::Kind::Results, const QString &name = "a.orvpack")
    {
        pack::ExportRequest request;
        request.kind = kind;
        request.computerName = QStringLiteral("LAB-PC-07");
        request.now = importTime;
        const pack::ExportResult result = await(pack::exportPack(computer.database(), request));
        return writeFile(computer.dirPath() + "/" + name, result.bytes);
    }
    // Waits for the merge to end, so the store can be dumped straight afterwards. A refused pack
    // leaves here as an exception, which refusal() relies on.
    pack::MergeSummary importInto(TempDatabase &computer, const QString &file)
    {
        return await(pack::importPack(computer.database(), file, importTime));
    }
    QString scalar(TempDatabase &computer, const std::string &sql, const QString &arg)
    {
        return await(computer.database().run(
            [sql, arg](db::Connection &c) { return c.scalar<QString>(sql, arg).value_or(QStringLiteral("<none>")); }));
    }

    TempDatabase m_a, m_b;
};

TEST_F(ResultsPack, mergesOnceAndLeavesLocalWorkAlone)
{
    const QStringList before = lab::dump(m_b.database());
    const QString file = exportFrom(m_a);
    EXPECT_EQ(pack::inspectPack(file).computerName, QStringLiteral("LAB-PC-07"));

    const pack::MergeSummary first = importInto(m_b, file);
    // A has six completed papers. a-1, a-2, a-3, a-guest and moved-1 are the five added, moved-1
    // counting as added although B had it in progress; shared-1 is the one already present.
    EXPECT_EQ(first.text(), QStringLiteral("5 result(s) added, 1 already present, 1 new student account(s), 1 bank(s) added."));
    EXPECT_EQ(first.banksPresent.size(), 4); // the samples, recognised by their questions
    const QStringList afterFirst = lab::dump(m_b.database());

    const pack::MergeSummary second = importInto(m_b, file);
    // The five papers added before now count as present too, 5 + 1 = 6. The equal dumps below go
    // further than the counts: a row rewritten with other contents would show there.
    EXPECT_EQ(second.text(), QStringLiteral("0 result(s) added, 6 already present, 0 new student account(s), 0 bank(s) added."));
    EXPECT_EQ(lab::dump(m_b.database()), afterFirst);

    // The union of both computers' completed papers, each once.
    EXPECT_EQ(completedIds(m_b.database()),
              QStringList({"a-1", "a-2", "a-3", "a-guest", "b-done", "moved-1", "shared-1"}));

    // Every local row is still there unchanged, but the in-progress copy the pack finished.
    const QSet<QString> now(afterFirst.cbegin(), afterFirst.cend());
    // Looks for each old row among the new ones and does not compare the lists, since the merge is
    // expected to add rows. Any dumped row that mentions moved-1 is skipped.
    for (const QString &row : before)
        if (!row.contains(QLatin1String("moved-1"))) {
            EXPECT_TRUE(now.contains(row)) << row.toStdString();
        }

    // Ada is B's Ada; Chidi is new and cannot sign in until a teacher resets his password.
    EXPECT_EQ(scalar(m_b, "SELECT student_id FROM exam_sessions WHERE id = ?", "a-1"), QStringLiteral("b-ada"));
    EXPECT_EQ(scalar(m_b, "SELECT student_id FROM exam_sessions WHERE id = ?", "moved-1"), QStringLiteral("b-ada"));
    EXPECT_EQ(scalar(m_b, "SELECT status FROM exam_sessions WHERE id = ?", "moved-1"), QStringLiteral("completed"));
    // One row for the username shows that her papers joined the existing account and did not bring
    // a second one.
    EXPECT_EQ(scalar(m_b, "SELECT count(*) FROM student_users WHERE username = ?", "ada.obi"), QStringLiteral("1"));
    EXPECT_TRUE(pack::needsPasswordReset(scalar(m_b, "SELECT password_hash FROM student_users WHERE username = ?", "chidi")));
    EXPECT_EQ(scalar(m_b, "SELECT display_name FROM student_users WHERE username = ?", "chidi"), QStringLiteral("Chidi Okeke"));

    // Sample papers point at B's own sample questions; the Computer Studies bank came along,
    // archived, under B's subject of that name.
    EXPECT_EQ(scalar(m_b, "SELECT count(*) FROM session_answers a JOIN questions q ON q.id = a.question_id "
                          "JOIN question_banks b ON b.id = q.bank_id WHERE a.session_id = ? "
                          "AND b.source_file_name = 'junior_waec_english_2025.json'",
                     "a-1"),
              QStringLiteral("5"));
    // Joins flag and subject name into one text, so a single query checks both. A bank that comes
    // with results is archived; the same bank from a banks pack stays active, as
    // bankPackPreparesAnotherComputer checks.
    EXPECT_EQ(scalar(m_b, "SELECT is_archived || ' ' || s.name FROM question_banks b JOIN subjects s ON s.id = b.subject_id "
                          "WHERE b.source_file_name = ?",
                     "computer_studies_2024.json"),
              QStringLiteral("1 COMPUTER STUDIES"));
    EXPECT_EQ(scalar(m_b, "SELECT count(*) FROM question_banks WHERE source_file_name != ?", "computer_studies_2024.json"),
              QStringLiteral("4"));

    // The merged papers review as they did on A.
    for (const QString id : {"a-1", "a-3", "moved-1"}) {
        const auto onA = await(ExamRepository(m_a.database()).loadSession(id));
        const auto onB = await(ExamRepository(m_b.database()).loadSession(id));
        // These assertions end the test before an empty optional is read or onB is indexed past
        // its end.
        ASSERT_TRUE(onA && onB);
        ASSERT_EQ(onB->items.size(), onA->items.size());
        EXPECT_EQ(onB->session.correctCount, onA->session.correctCount);
        for (qsizetype i = 0; i < onA->items.size(); ++i) {
            // Questions are compared by text, because the two stores may hold the same question
            // under different ids.
            EXPECT_EQ(onB->items[i].question.questionText, onA->items[i].question.questionText);
            EXPECT_EQ(onB->items[i].answer.selectedOption, onA->items[i].answer.selectedOption);
        }
    }
}

TEST_F(ResultsPack, mergedPapersAreScoredAgainstThisComputersKeys)
{
    // B corrected the keys of its English 2025 sample; A did not.
    await(m_b.database().run([](db::Connection &c) {
        // Gives each question of the bank a different key: A becomes B, and B, C or D becomes A.
        // It has to run before the import, which scores the incoming papers.
        c.execute("UPDATE questions SET correct_option = CASE correct_option WHEN 'A' THEN 'B' ELSE 'A' END "
                  "WHERE bank_id IN (SELECT id FROM question_banks WHERE source_file_name = ?)",
                  QStringLiteral("junior_waec_english_2025.json"));
    }));
    importInto(m_b, exportFrom(m_a));
    // The papers the pack brought (B's own were scored before its keys changed).
    const auto mismatches = [&](const std::string &sql) {
        // The filter is appended as text, so the statement must end inside its WHERE clause and
        // call exam_sessions s. "completed" fills the statement's s.status placeholder.
        return scalar(m_b, sql + " AND s.id IN ('a-1', 'a-2', 'a-3', 'a-guest', 'moved-1')", "completed");
    };
    // An unanswered question has a NULL selected_option, and comparing NULL gives NULL; COALESCE
    // turns that into 0, so it has to be stored as not correct. With key B, a selected B must have
    // is_correct 1 and a selected A must have 0.
    EXPECT_EQ(mismatches("SELECT count(*) FROM session_answers a JOIN exam_sessions s ON s.id = a.session_id "
                         "JOIN questions q ON q.id = a.question_id "
                         "WHERE s.status = ? AND a.is_correct != COALESCE(a.selected_option = q.correct_option, 0)"),
              QStringLiteral("0"));
    EXPECT_EQ(mismatches("SELECT count(*) FROM exam_sessions s WHERE s.status = ? AND s.correct_count != "
                         "(SELECT count(*) FROM session_answers a JOIN questions q ON q.id = a.question_id "
                         "WHERE a.session_id = s.id AND a.selected_option = q.correct_option)"),
              QStringLiteral("0"));
    // The English paper scores differently here than on A, where the old keys hold.
    const auto onA = await(ExamRepository(m_a.database()).loadSession("a-1"));
    const auto onB = await(ExamRepository(m_b.database()).loadSession("a-1"));
    ASSERT_TRUE(onA && onB);
    // Scores copied unchanged from A would be equal here.
    EXPECT_NE(onB->session.correctCount, onA->session.correctCount);
}

TEST_F(ResultsPack, refusesWhatIsNotAGoodPackAndChangesNothing)
{
    const QString good = exportFrom(m_a);
    QFile packFile(good);
    ASSERT_TRUE(packFile.open(QIODevice::ReadOnly));
    const QByteArray bytes = packFile.readAll();
    const QString dir = m_b.dirPath();

    QByteArray scribbled = bytes;
    // Overwrites bytes 4096 to 16383 and keeps the length. The first 4096 bytes, SQLite's file
    // header among them, stay as they were, so the file still looks like a database.
    scribbled.replace(4096, 3 * 4096, QByteArray(3 * 4096, 'Z'));
    // Copies of the good pack with one statement run on them: the pages stay sound, the rows not.
    const auto edited = [&](const char *name, const char *sql) {
        // Each edit starts from the original bytes, so no edit adds to another and the good pack
        // stays intact for the last import.
        const QString path = writeFile(dir + "/" + name, bytes);
        sqlite3 *raw = nullptr;
        EXPECT_EQ(sqlite3_open(path.toUtf8().constData(), &raw), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(raw, sql, nullptr, nullptr, nullptr), SQLITE_OK) << name;
        // Closed before the path is handed on, so the import does not meet a second open
        // connection.
        sqlite3_close(raw);
        return path;
    };
    const QString newer = edited("newer.orvpack", "UPDATE pack_header SET format_version = 99");
    const QString renamed = edited("renamed.orvpack", "UPDATE pack_students SET display_name = 'Xda' "
                                                      "WHERE rowid = (SELECT min(rowid) FROM pack_students)");
    const QString lostAnswer = edited("lost.orvpack", "DELETE FROM pack_answers WHERE rowid = 3");
    m_a.close(); // its file is copied whole below

    const QString notPack = QStringLiteral("This file is not an Orvane pack; choose a .orvpack file made by Export "
                                           "Results Pack or Export Banks.");
    const QString damaged = QStringLiteral("This pack file is damaged and was not imported; export it again on the "
                                           "computer it came from.");
    // Each way of failing has its own sentence. Being an SQLite file is not enough to count as a
    // pack: A's store gets the same answer as plain text.
    const struct {
        const char *name;
        QString path;
        QString sentence;
    } cases[] = {
        {"text file", writeFile(dir + "/notes.orvpack", "results of the week\n"), notPack},
        {"a store, not a pack", m_a.path(), notPack},
        {"newer format", newer,
         QStringLiteral("This pack was made by a newer version of Orvane; update Orvane on this computer before importing it.")},
        {"scribbled pages", writeFile(dir + "/scribbled.orvpack", scribbled), damaged},
        {"cut short", writeFile(dir + "/short.orvpack", bytes.left(bytes.size() / 2)), damaged},
        {"a name changed inside the file", renamed, damaged},
        {"an answer row lost", lostAnswer, damaged},
        {"missing", dir + "/nowhere.orvpack", QStringLiteral("There is no pack file at %1/nowhere.orvpack.").arg(dir)},
    };
    // Taken once, before the first case, so anything a refused import left behind also fails the
    // cases after it.
    const QStringList before = lab::dump(m_b.database());
    for (const auto &c : cases) {
        EXPECT_EQ(refusal([&] { importInto(m_b, c.path); }), c.sentence) << c.name;
        EXPECT_EQ(lab::dump(m_b.database()), before) << c.name;
    }
    // The store is still whole and usable after the refusals.
    EXPECT_EQ(importInto(m_b, good).resultsAdded, 5);
}

TEST_F(ResultsPack, bankPackPreparesAnotherComputer)
{
    // Opened but not filled, so all five banks are new to it: the four samples and Computer
    // Studies.
    TempDatabase fresh;
    fresh.open();
    const QString file = exportFrom(m_a, pack::Kind::Banks, "banks.orvpack");

    EXPECT_EQ(importInto(fresh, file).text(), QStringLiteral("5 bank(s) added, 0 already present."));
    EXPECT_EQ(importInto(fresh, file).text(), QStringLiteral("0 bank(s) added, 5 already present."));
    // Ready for practice: active banks under active subjects, passages keyed for drawing.
    EXPECT_EQ(scalar(fresh, "SELECT count(*) FROM question_banks b JOIN subjects s ON s.id = b.subject_id "
                            "WHERE b.is_archived = 0 AND s.is_active = 1 AND b.id != ?",
                     ""),
              QStringLiteral("5"));
    EXPECT_EQ(scalar(fresh, "SELECT count(*) FROM questions WHERE passage_key IS NULL OR id = ?", ""), QStringLiteral("0"));
    // A banks pack brings no student accounts along.
    EXPECT_EQ(scalar(fresh, "SELECT count(*) FROM student_users WHERE id != ?", ""), QStringLiteral("0"));

    // B holds the samples already (other ids, same questions): only the new bank is added.
    const pack::MergeSummary intoB = importInto(m_b, file);
    EXPECT_EQ(intoB.text(), QStringLiteral("1 bank(s) added, 4 already present."));
    EXPECT_EQ(intoB.banksAdded, QStringList({QStringLiteral("Computer Studies 2024 (JSS 2)")}));
    EXPECT_EQ(scalar(m_b, "SELECT is_archived FROM question_banks WHERE source_file_name = ?", "computer_studies_2024.json"),
              QStringLiteral("0"));
}

} // namespace
