// Results packs at a lab computer's scale: 2,000 completed papers of 60 answers each (120,000
// answer rows), 400 students, 8 banks of 80 questions. Export builds the pack file; import
// merges it into a computer that has none of it (every bank, student and paper added) and
// into one that has all of it (every paper already present).

#include "benchsupport.h"

#include "core/database/appdatabase.h"
#include "core/database/schema.h"
#include "features/admin/data/resultspack.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>

using namespace orvane;
using namespace orvane::bench;

namespace {

constexpr int papers = 2000;
// Must not exceed the 80 questions of a bank, or a paper would repeat some. The session insert
// below also spells out 60 questions, 60 answered and 30 correct, so a new value here needs those
// changed too.
constexpr int answersPerPaper = 60;

QString packSourcePath()
{
    return fixturePath(QStringLiteral("pack-source-%1x%2-v%3.sqlite").arg(papers).arg(answersPerPaper).arg(db::schema::schemaVersion));
}

// Fills the store parents first: banks with their questions, then students, then papers with their
// answers. Later steps pick earlier rows by position in the id lists.
void makeSource()
{
    const QString path = packSourcePath();
    makeStoreOnce(path, [&](db::AppDatabase &database) {
        wait(database.transaction([](db::Connection &c) {
            UuidSource ids(17);
            QStringList banks, questions, students;
            for (int b = 0; b < 8; ++b) {
                banks << ids.next();
                c.execute("INSERT INTO question_banks (id, subject_id, exam_level_id, class_level, year, title, "
                          "duration_minutes, source_file_name, question_count, imported_at) VALUES (?, 'jw_mth', "
                          "'junior_waec', 'JSS 3', ?, ?, 45, ?, 80, 1700000000)",
                          banks.last(), 2017 + b, QStringLiteral("Mathematics %1 (JSS 3)").arg(2017 + b),
                          QStringLiteral("maths_%1.json").arg(2017 + b));
                // Questions of all banks go into one flat list, so question q of bank b sits at b
                // * 80 + q: question 5 of bank 3 is entry 245. The answers below rely on this.
                for (int q = 0; q < 80; ++q) {
                    questions << ids.next();
                    c.execute("INSERT INTO questions (id, bank_id, external_id, order_index, question_text, "
                              "options_json, correct_option, explanation, topic, passage_key) VALUES (?, ?, ?, ?, ?, "
                              "'{\"A\":\"12\",\"B\":\"14\",\"C\":\"16\",\"D\":\"18\"}', 'C', ?, 'Algebra', 0)",
                              questions.last(), banks.last(), QStringLiteral("q-%1").arg(q + 1), q,
                              QStringLiteral("Question %1 of paper %2: simplify the expression and choose the value.")
                                  .arg(q + 1)
                                  .arg(2017 + b),
                              QStringLiteral("Collect like terms, then divide both sides by the coefficient."));
                }
            }
            for (int s = 0; s < 400; ++s) {
                students << ids.next();
                c.execute("INSERT INTO student_users (id, username, display_name, class_level, password_hash, "
                          "created_at) VALUES (?, ?, ?, 'JSS 3', 'pbkdf2_sha256$30000$c2FsdA==$a2V5', 1700000000)",
                          students.last(), QStringLiteral("student%1").arg(s), QStringLiteral("Student %1").arg(s));
            }
            // Each student sits five papers, all from one bank, because 400 is a multiple of 8:
            // student 13 has papers 13, 413, 813, 1213 and 1613, each from bank 5. Every bank gets
            // 250 papers.
            for (int p = 0; p < papers; ++p) {
                const QString session = ids.next();
                const int bank = p % 8;
                // Papers start 600 seconds apart and end 3000 seconds after their start, which
                // agrees with 3600 allowed and 600 remaining. The sums are plain int: the last
                // paper ends at 1701202400, within the 32-bit range, but far more papers would
                // overflow it.
                c.execute("INSERT INTO exam_sessions (id, student_id, exam_level_id, subject_id, subject_name, "
                          "bank_ids_json, year_label, exam_look, practice_mode, status, total_questions, "
                          "answered_count, correct_count, duration_seconds, remaining_seconds, elapsed_seconds, "
                          "started_at, completed_at, updated_at) VALUES (?, ?, 'junior_waec', 'jw_mth', "
                          "'Mathematics', ?, ?, 'waec', 'timedExam', 'completed', 60, 60, 30, 3600, 600, 3000, ?, ?, ?)",
                          session, students[p % 400], QStringLiteral("[\"%1\"]").arg(banks[bank]),
                          QString::number(2017 + bank), 1700000000 + p * 600, 1700003000 + p * 600,
                          1700003000 + p * 600);
                // The starting question moves on with p and wraps within the bank: in paper 30,
                // answer 49 is question 79 and answer 50 is question 0. Odd positions choose "C",
                // the key, and even ones "A", which gives the 30 correct stored above. The last
                // answer comes 2460 seconds after the start, before the paper ends.
                for (int a = 0; a < answersPerPaper; ++a)
                    c.execute("INSERT INTO session_answers (session_id, question_id, order_index, selected_option, "
                              "is_correct, answered_at) VALUES (?, ?, ?, ?, ?, ?)",
                              session, questions[bank * 80 + (a + p) % 80], a, a % 2 ? "C" : "A", a % 2 == 1,
                              1700000100 + p * 600 + a * 40);
            }
        }));
    });
}

// Used by both benchmarks, so the pack imported is built just as the one whose export is timed.
// The time is read on each call, so two packs need not be identical.
QByteArray exportOnce(db::Database &source)
{
    pack::ExportRequest request;
    request.computerName = QStringLiteral("LAB-PC-01");
    request.now = QDateTime::currentDateTime();
    return wait(pack::exportPack(source, request)).bytes;
}

void BM_PackExport2000x60(benchmark::State &state)
{
    makeSource();
    db::AppDatabase source(packSourcePath(), nullptr, db::schema::OpenMode::Command);
    // Waited for before the loop, so that its cost stays out of the first export.
    wait(source.flush());
    QByteArray bytes;
    for (auto _ : state) bytes = exportOnce(source);
    state.counters["pack_MB"] = double(bytes.size()) / (1024.0 * 1024.0);
    state.counters["load"] = loadAverage();
}
BENCHMARK(BM_PackExport2000x60)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5)->Repetitions(3)->ReportAggregatesOnly(true);

// Arg 0: into a seeded computer without any of it; 1: into the computer the pack came from.
void BM_PackImport2000x60(benchmark::State &state)
{
    makeSource();
    QTemporaryDir dir;
    const QString packFile = dir.filePath(QStringLiteral("lab.orvpack"));
    {
        // The inner scope matters: leaving it closes the pack file, so buffered bytes are written
        // before importPack opens it by name, and closes the source database before its file is
        // copied below.
        db::AppDatabase source(packSourcePath(), nullptr, db::schema::OpenMode::Command);
        QFile file(packFile);
        file.open(QIODevice::WriteOnly);
        file.write(exportOnce(source));
    }
    const bool present = state.range(0) == 1;
    pack::MergeSummary summary;
    for (auto _ : state) {
        // The target is rebuilt for every iteration because an import changes it: a second import
        // into the same file would find the papers already there, and Arg 0 would measure the case
        // of Arg 1.
        state.PauseTiming();
        const QString target = dir.filePath(QStringLiteral("target.sqlite"));
        // The -wal and -shm files belong to one particular database file and must not be left
        // beside a new one. The main file has to go as well, since QFile::copy does not overwrite.
        for (const char *suffix : {"", "-wal", "-shm"}) QFile::remove(target + QLatin1String(suffix));
        // The copy has the same ids as the pack, which is what makes every paper count as present.
        if (present) QFile::copy(packSourcePath(), target);
        auto database = std::make_unique<db::AppDatabase>(target);
        wait(database->ensureSeeded());
        state.ResumeTiming();
        summary = wait(pack::importPack(*database, packFile, QDateTime::currentDateTime()));
        state.PauseTiming();
        // Closed while timing is paused, and before the next iteration removes the files.
        database.reset();
        state.ResumeTiming();
    }
    // Both counters describe the last import only; they tell whether the run measured the intended
    // case.
    state.counters["added"] = summary.resultsAdded;
    state.counters["present"] = summary.resultsPresent;
    state.counters["load"] = loadAverage();
}
BENCHMARK(BM_PackImport2000x60)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3)->Repetitions(3)->ReportAggregatesOnly(true);

} // namespace
