// Starting, loading and scoring papers.

#include "core/database/appdatabase.h"
#include "features/exam/data/examrepository.h"
#include "features/practice/data/practicerepository.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace orvane;

namespace {

// Blocks without spinning an event loop, so the worker has the processor to itself: the
// figure is the store's latency, not the cost of polling for it.
template <class T> T wait(QFuture<T> f)
{
    // Blocking here suits only futures that a worker completes: one that needed this thread's
    // event loop to finish would never return.
    f.waitForFinished();
    // For a QFuture<void> this branch is discarded at compile time, as there is no result to hand
    // back.
    if constexpr (!std::is_void_v<T>) return f.result();
}

// A file with `banks` banks of `perBank` questions each; every tenth question opens a
// four-question comprehension passage.
class BankFile {
public:
    // Returns only when every row is committed, so a benchmark can open repositories on database()
    // at once and keep the set-up out of its timing.
    BankFile(int banks, int perBank) : m_db(m_dir.filePath(QStringLiteral("exam.sqlite")))
    {
        for (int b = 0; b < banks; ++b) m_bankIds << QStringLiteral("bank-%1").arg(b);
        // One transaction for all rows spares a commit per insert. The ids and perBank are
        // captured by value, so the work does not depend on the constructor's locals.
        wait(m_db.transaction([ids = m_bankIds, perBank](db::Connection &c) {
            for (int b = 0; b < ids.size(); ++b) {
                const QString &bankId = ids[b];
                c.execute("INSERT INTO question_banks (id, subject_id, exam_level_id, class_level, year, title, "
                          "duration_minutes, source_file_name, question_count, imported_at) VALUES (?, 'maths', "
                          "'junior_waec', 'JSS 3', ?, 'Mathematics', 60, 'm.json', ?, 0)",
                          bankId, 2000 + b, perBank);
                for (int i = 0; i < perBank; ++i) {
                    // Questions 20 to 23 share the text "Passage 2 of bank b" and 24 to 29 have
                    // none, so 40 of every 100 carry a passage. The bank number keeps passages of
                    // different banks distinct.
                    const std::optional<QString> passage =
                        i % 10 < 4 ? std::optional<QString>(QStringLiteral("Passage %1 of bank %2").arg(i / 10).arg(b))
                                   : std::nullopt;
                    // The id includes the bank, as in "bank-3-q17", because external ids such as
                    // "q-17" repeat in every bank.
                    c.execute("INSERT INTO questions (id, bank_id, external_id, order_index, passage, question_text, "
                              "options_json, correct_option, explanation, topic) VALUES (?, ?, ?, ?, ?, ?, ?, 'B', "
                              "'Because the working shows it.', 'Algebra')",
                              QStringLiteral("%1-q%2").arg(bankId).arg(i), bankId, QStringLiteral("q-%1").arg(i), i,
                              passage, QStringLiteral("Question %1: what is the value of x in the equation?").arg(i),
                              QStringLiteral(R"({"A":"12","B":"15","C":"18","D":"21"})"));
                }
            }
        }));
    }

    db::AppDatabase &database() { return m_db; }
    [[nodiscard]] const QStringList &bankIds() const { return m_bankIds; }

    ExamSessionRequest request(int count) const
    {
        ExamSessionRequest r;
        r.mixYears = true;
        r.bankIds = m_bankIds;
        r.durationMinutes = 60;
        r.examLevelId = "junior_waec";
        r.questionCount = count;
        r.shuffle = true;
        r.subjectId = "maths";
        r.subjectName = "Mathematics";
        r.yearLabel = "Random Mix (All Years)";
        return r;
    }

private:
    // The order of these members matters: the directory must exist before m_db builds its path in
    // it, and destruction in reverse closes the database before the directory is removed.
    QTemporaryDir m_dir;
    db::AppDatabase m_db;
    QStringList m_bankIds;
};

} // namespace

// Every question of one bank of 2000 short questions, shuffled (the realistic draws are in
// bench_draw.cpp).
static void BM_CreateSessionAll2000OfOneBank(benchmark::State &state)
{
    BankFile file(1, 2000);
    PracticeRepository practice(file.database());
    // A count of 0 asks for the whole bank rather than for a number of questions.
    const ExamSessionRequest request = file.request(0);
    for (auto _ : state) benchmark::DoNotOptimize(wait(practice.createExamSession(request)));
}
// The benchmark thread only blocks, so its own processor time would say little; the whole process
// is measured to include the worker.
BENCHMARK(BM_CreateSessionAll2000OfOneBank)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime()->Iterations(30)->Repetitions(5)->ReportAggregatesOnly(true);

static void BM_LoadSession200Questions(benchmark::State &state)
{
    BankFile file(4, 100);
    PracticeRepository practice(file.database());
    ExamRepository exam(file.database());
    // Drawn once, 200 of the 400 questions, before the loop, so that only loadSession is timed.
    const QString id = wait(practice.createExamSession(file.request(200)));
    for (auto _ : state) benchmark::DoNotOptimize(wait(exam.loadSession(id)));
}
BENCHMARK(BM_LoadSession200Questions)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime()->Iterations(100)->Repetitions(5)->ReportAggregatesOnly(true);

// Scoring a 200-question paper with every question answered.
static void BM_SubmitSession200Questions(benchmark::State &state)
{
    BankFile file(4, 100);
    PracticeRepository practice(file.database());
    ExamRepository exam(file.database());
    const QString id = wait(practice.createExamSession(file.request(200)));
    // The key is 'B' throughout, so rows whose id divides by 3 are wrong and the others right:
    // about two thirds of the paper scores.
    wait(file.database().run([id](db::Connection &c) {
        c.execute("UPDATE session_answers SET selected_option = CASE id % 3 WHEN 0 THEN 'A' ELSE 'B' END "
                  "WHERE session_id = ?",
                  id);
    }));
    // Index 199 is the last of 200 questions counted from 0, and 1200 seconds used plus 2400 left
    // make up the 60 minutes requested.
    for (auto _ : state) benchmark::DoNotOptimize(wait(exam.submitSession(id, {.currentIndex = 199, .elapsedSeconds = 1200, .remainingSeconds = 2400})));
}
BENCHMARK(BM_SubmitSession200Questions)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime()->Iterations(100)->Repetitions(5)->ReportAggregatesOnly(true);
