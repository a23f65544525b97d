// Class results: the completed-results query, the CSV and PDF sheets, and one result slip.

#include "core/database/appdatabase.h"
#include "core/export/resultexporter.h"
#include "features/admin/data/adminrepository.h"
#include "features/review/data/reviewreport.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace orvane;

namespace {

template <class T> T waitResult(QFuture<T> f)
{
    while (!f.isFinished()) QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    return f.result();
}

// A seeded store with 500 students and n completed sessions (one in ten a guest paper).
struct ResultsStore {
    explicit ResultsStore(int sessions)
        : db(dir.filePath(QStringLiteral("results.sqlite")))
    {
        waitResult(db.ensureSeeded().then([] { return 0; }));
        waitResult(db.transaction([sessions](db::Connection &c) {
            c.execute("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 500) "
                      "INSERT INTO student_users (id, username, display_name, class_level, password_hash, created_at) "
                      "SELECT 'u' || i, 'student' || i, 'Student ' || i, 'JSS ' || (i % 3 + 1), 'h', 0 FROM n");
            c.execute("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                      "INSERT INTO exam_sessions (id, student_id, guest_name, exam_level_id, subject_id, subject_name, "
                      "bank_ids_json, year_label, exam_look, practice_mode, status, total_questions, correct_count, "
                      "elapsed_seconds, duration_seconds, remaining_seconds, started_at, completed_at, updated_at) "
                      "SELECT 's' || i, CASE WHEN i % 10 = 0 THEN NULL ELSE 'u' || (i % 500 + 1) END, "
                      "CASE WHEN i % 10 = 0 THEN 'Guest ' || i END, 'junior_waec', 'maths', "
                      "CASE i % 3 WHEN 0 THEN 'Mathematics' WHEN 1 THEN 'English' ELSE 'Basic Science' END, "
                      "'[]', '2024', 'waec', 'timedExam', 'completed', 40, i % 41, 1800, 3600, 0, 0, "
                      "1700000000 + i, 1700000000 + i FROM n",
                      sessions);
            return 0;
        }));
    }
    QTemporaryDir dir;
    db::AppDatabase db;
};

QList<SessionResultRow> rowsOf(int n)
{
    static ResultsStore store(20000);
    QList<SessionResultRow> rows =
        waitResult(store.db.run([](db::Connection &c) { return AdminRepository::readCompletedResults(c); }));
    return rows.mid(0, n);
}

} // namespace

// From creating the live query to its first value, over 20,000 completed papers.
static void BM_WatchCompletedResults20k(benchmark::State &state)
{
    ResultsStore store(20000);
    AdminRepository repository(store.db);
    qsizetype rows = 0;
    for (auto _ : state) {
        std::unique_ptr<db::LiveQuery<QList<SessionResultRow>>> live(repository.watchCompletedResults());
        while (live->loading()) QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        rows = live->value()->size();
    }
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_WatchCompletedResults20k)->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(5)->ReportAggregatesOnly(true);

static void BM_ClassResultsCsv20k(benchmark::State &state)
{
    const QList<SessionResultRow> rows = rowsOf(20000);
    qsizetype bytes = 0;
    for (auto _ : state) bytes = ResultExporter::buildClassResultsCsv(rows).toUtf8().size();
    state.counters["rows"] = double(rows.size());
    state.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_ClassResultsCsv20k)->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(5)->ReportAggregatesOnly(true);

static void BM_ClassResultsPdf2k(benchmark::State &state)
{
    const QList<SessionResultRow> rows = rowsOf(2000);
    const SchoolBranding branding{QStringLiteral("Hope Academy"), QStringLiteral("Knowledge is light"), std::nullopt};
    QByteArray pdf;
    for (auto _ : state) pdf = waitResult(ResultExporter::buildClassResultsPdf(branding, QStringLiteral("All Levels"), rows));
    state.counters["rows"] = double(rows.size());
    state.counters["pages"] = double(pdf.count("/Type /Page\n") + pdf.count("/Type /Page\r"));
    state.counters["bytes"] = double(pdf.size());
}
BENCHMARK(BM_ClassResultsPdf2k)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3)->ReportAggregatesOnly(true);

// A 40-question paper over eight topics.
static void BM_ResultSlip(benchmark::State &state)
{
    ExamSessionBundle bundle;
    bundle.examTitle = QStringLiteral("Junior WAEC");
    bundle.session.examLevelId = QStringLiteral("junior_waec");
    bundle.session.subjectName = QStringLiteral("Basic Science");
    bundle.session.yearLabel = QStringLiteral("2025");
    bundle.session.totalQuestions = 40;
    bundle.session.correctCount = 27;
    bundle.session.elapsedSeconds = 1725;
    for (int i = 0; i < 40; ++i) {
        ExamQuestionItem item;
        item.question.topic = QStringLiteral("Topic %1").arg(i % 8);
        item.question.correctOption = QStringLiteral("A");
        item.answer.selectedOption = i % 3 ? std::optional<QString>(QStringLiteral("A")) : std::nullopt;
        bundle.items << item;
    }
    const ReviewReport report = ReviewReport::build(bundle);
    const SchoolBranding branding{QStringLiteral("Hope Academy"), QString(), std::nullopt};
    QByteArray pdf;
    for (auto _ : state)
        pdf = waitResult(ResultExporter::buildStudentResultSlipPdf(branding, QStringLiteral("JSS 3"),
                                                                   QStringLiteral("Ada Obi"), report));
    state.counters["pages"] = double(pdf.count("/Type /Page\n") + pdf.count("/Type /Page\r"));
}
BENCHMARK(BM_ResultSlip)->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(5)->ReportAggregatesOnly(true);
