// Class results over a school's store: UUID ids, 800 accounts, one paper in ten a guest's,
// twelve subjects over three levels, papers completed across a whole year, read in the local
// time zone (benchmain sets Africa/Lagos unless TZ is set). "Warm" figures repeat the work in
// one program (CPU: the whole program's processor time, worker included, steadier than wall
// time on a shared machine); "FreshProcess" figures are the first load after opening the file in a newly
// started program, and mean something only as the first benchmark of a process: run them
// through bench/coldrun.py.

#include "benchsupport.h"

#include "app/appcontext.h"
#include "core/database/appdatabase.h"
#include "core/database/schema.h"
#include "core/export/resultexporter.h"
#include "features/admin/data/adminrepository.h"
#include "features/admin/data/classresults.h"
#include "features/admin/presentation/resultstabcontroller.h"
#include "features/review/data/reviewreport.h"

#include <QFileInfo>
#include <QMetaProperty>
#include <QSet>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

using namespace orvane;
using namespace orvane::bench;

namespace {

QString resultsFixturePath(int sessions)
{
    return fixturePath(QStringLiteral("results-%1-v%2.sqlite").arg(sessions).arg(db::schema::schemaVersion));
}

// Made once per size and schema version; answers whether it had to be made now. Nine papers
// in ten are completed, the rest still in progress.
bool makeResultsFixture(int sessions)
{
    const QString path = resultsFixturePath(sessions);
    return makeStoreOnce(path, [&](db::AppDatabase &database) {
        wait(database.transaction([sessions](db::Connection &c) {
            static const QStringList first{"Chiamaka", "Tunde", "Ngozi", "Emeka", "Aisha", "Ibrahim", "Funmilayo",
                                           "Chinedu", "Zainab", "Oluwaseun", "Amarachi", "Yusuf", "Kelechi", "Bisola"};
            static const QStringList last{"Okafor", "Adeyemi", "Nwosu", "Bello", "Eze", "Abubakar", "Okonkwo",
                                          "Olawale", "Danjuma", "Chukwu", "Adebayo", "Ibe", "Musa"};
            static const QStringList classes{"JSS 1", "JSS 2", "JSS 3", "SSS 1", "SSS 2", "SSS 3"};
            static const QStringList levels{"junior_waec", "senior_waec", "jamb_utme"};
            static const QStringList subjects{"Mathematics", "English Studies", "Basic Science", "Civic Education",
                                              "Physics", "Chemistry", "Biology", "Economics", "Government",
                                              "Literature in English", "Agricultural Science", "Yoruba"};
            UuidSource uuids(7);
            std::mt19937 &engine = uuids.engine();
            QStringList students;
            for (int i = 0; i < 800; ++i) {
                const QString id = uuids.next();
                students << id;
                c.execute("INSERT INTO student_users (id, username, display_name, class_level, password_hash, "
                          "created_at) VALUES (?, ?, ?, ?, 'h', 1735689600)",
                          id, QStringLiteral("student%1").arg(i),
                          first[int(engine() % first.size())] + u' ' + last[int(engine() % last.size())],
                          classes[i % classes.size()]);
            }
            // Papers are stored as they start: start times over the year, in order.
            const qint64 yearStart = 1735689600; // 1 January 2025, UTC
            std::vector<qint64> starts(static_cast<size_t>(sessions));
            for (qint64 &start : starts) start = yearStart + qint64(engine() % 31536000u);
            std::sort(starts.begin(), starts.end());
            for (int i = 0; i < sessions; ++i) {
                const bool guest = i % 10 == 0;
                const bool completed = i % 10 != 5;
                const qint64 started = starts[size_t(i)];
                const int total = 40 + int(engine() % 3) * 10;
                const int elapsed = 300 + int(engine() % 3000);
                c.execute("INSERT INTO exam_sessions (id, student_id, guest_name, exam_level_id, subject_id, "
                          "subject_name, bank_ids_json, year_label, exam_look, practice_mode, status, "
                          "total_questions, answered_count, correct_count, elapsed_seconds, duration_seconds, "
                          "remaining_seconds, started_at, completed_at, updated_at) "
                          "VALUES (?, ?, ?, ?, 's', ?, '[]', ?, 'waec', ?, ?, ?, ?, ?, ?, 3600, 0, ?, ?, ?)",
                          uuids.next(),
                          guest ? std::optional<QString>() : std::optional<QString>(students[int(engine() % 800)]),
                          guest ? std::optional<QString>(QStringLiteral("Guest %1").arg(i)) : std::optional<QString>(),
                          levels[i % 3], subjects[int(engine() % subjects.size())],
                          QString::number(2015 + int(engine() % 10)),
                          engine() % 2 ? QStringLiteral("timedExam") : QStringLiteral("untimedPractice"),
                          completed ? QStringLiteral("completed") : QStringLiteral("in_progress"), total, total,
                          int(engine() % (total + 1)), elapsed, started,
                          completed ? std::optional<qint64>(started + elapsed) : std::optional<qint64>(),
                          started + elapsed);
            }
        }));
    });
}

void storeSizes(benchmark::internal::Benchmark *b) { b->ArgName("papers")->Arg(20000)->Arg(200000); }

// The rows of the 20,000-paper store, read once per process.
const QList<SessionResultRow> &rows20k()
{
    static const QList<SessionResultRow> rows = [] {
        makeResultsFixture(20000);
        db::AppDatabase database(resultsFixturePath(20000));
        wait(database.ensureSeeded());
        return wait(database.run([](db::Connection &c) { return AdminRepository::readCompletedResults(c); }));
    }();
    return rows;
}

// Which properties of an object announced a change, so that a keystroke is followed by what
// the screen's bindings do: read again every property whose notify signal fired.
class NotifyRecorder : public QObject {
    Q_OBJECT

public:
    explicit NotifyRecorder(QObject *watched) : m_watched(watched)
    {
        const QMetaObject *meta = watched->metaObject();
        const QMetaMethod record = metaObject()->method(metaObject()->indexOfSlot("record()"));
        QSet<int> connected;
        for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
            const QMetaProperty property = meta->property(i);
            if (property.hasNotifySignal() && !connected.contains(property.notifySignalIndex())) {
                connected.insert(property.notifySignalIndex());
                connect(watched, property.notifySignal(), this, record);
            }
        }
    }
    void clear() { m_fired.clear(); }
    // Reads every property whose notify signal fired since clear(); answers how many.
    int readNotified() const
    {
        const QMetaObject *meta = m_watched->metaObject();
        int read = 0;
        for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
            const QMetaProperty property = meta->property(i);
            if (!property.hasNotifySignal() || !m_fired.contains(property.notifySignalIndex())) continue;
            benchmark::DoNotOptimize(property.read(m_watched));
            ++read;
        }
        return read;
    }

private slots:
    void record() { m_fired.insert(senderSignalIndex()); }

private:
    QObject *m_watched;
    QSet<int> m_fired;
};

// Runs an event loop (no spinning) until the property reads false.
void waitUntilFalse(QObject *object, const char *name)
{
    const QMetaProperty property = object->metaObject()->property(object->metaObject()->indexOfProperty(name));
    if (!property.read(object).toBool()) return;
    QEventLoop loop;
    QMetaObject::Connection done = QObject::connect(object, property.notifySignal(), &loop,
                                                    loop.metaObject()->method(loop.metaObject()->indexOfSlot("quit()")));
    while (property.read(object).toBool()) loop.exec();
    QObject::disconnect(done);
}

} // namespace

// From creating the completed-results live query to its first value on this thread, repeated
// in one program.
static void BM_CompletedResultsFirstValue_Warm(benchmark::State &state)
{
    const int papers = int(state.range(0));
    makeResultsFixture(papers);
    db::AppDatabase database(resultsFixturePath(papers));
    wait(database.ensureSeeded());
    AdminRepository repository(database);
    qsizetype rows = 0;
    for (auto _ : state) {
        std::unique_ptr<db::LiveQuery<QList<SessionResultRow>>> live(repository.watchCompletedResults());
        rows = firstValue(*live).size();
    }
    state.counters["rows"] = double(rows);
    state.counters["us_per_row"] =
        benchmark::Counter(double(rows) * double(state.iterations()) / 1e6,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["load"] = loadAverage();
}
BENCHMARK(BM_CompletedResultsFirstValue_Warm)->Apply(storeSizes)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime()->Iterations(5)->Repetitions(5)->ReportAggregatesOnly(true);

// The same, once, right after opening the file (not timed; "open_ms") in a newly started
// program. One sample per process: use bench/coldrun.py.
static void BM_CompletedResultsFirstValue_FirstInFreshProcess(benchmark::State &state)
{
    using Clock = std::chrono::steady_clock;
    const int papers = int(state.range(0));
    if (makeResultsFixture(papers)) {
        state.SkipWithError("the fixture was made in this process; run again for a fresh-process figure");
        return;
    }
    double openMs = 0;
    qsizetype rows = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        db::AppDatabase database(resultsFixturePath(papers));
        wait(database.ensureSeeded());
        AdminRepository repository(database);
        const auto t1 = Clock::now();
        std::unique_ptr<db::LiveQuery<QList<SessionResultRow>>> live(repository.watchCompletedResults());
        rows = firstValue(*live).size();
        const auto t2 = Clock::now();
        state.SetIterationTime(std::chrono::duration<double>(t2 - t1).count());
        openMs = std::chrono::duration<double, std::milli>(t1 - t0).count();
    }
    state.counters["rows"] = double(rows);
    state.counters["open_ms"] = openMs;
    state.counters["load"] = loadAverage();
}
BENCHMARK(BM_CompletedResultsFirstValue_FirstInFreshProcess)->Apply(storeSizes)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)->Repetitions(1);

// What the results tab does with a new list before filters are touched: the subject choices
// and the unfiltered rows.
static void BM_ClassResultsSubjectsAndUnfilteredRows20k(benchmark::State &state)
{
    const QList<SessionResultRow> &rows = rows20k();
    qsizetype shown = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(classresults::subjectChoices(rows));
        shown = classresults::filter(rows, classresults::Filters{}).size();
    }
    state.counters["rows"] = double(shown);
    state.counters["load"] = loadAverage();
}
BENCHMARK(BM_ClassResultsSubjectsAndUnfilteredRows20k)->Unit(benchmark::kMillisecond)->Iterations(20)->Repetitions(5)->ReportAggregatesOnly(true);

// The CSV sheet of 20,000 rows, encoded as the file's UTF-8 bytes.
static void BM_ClassResultsCsv20k(benchmark::State &state)
{
    const QList<SessionResultRow> &rows = rows20k();
    qsizetype bytes = 0;
    for (auto _ : state) bytes = ResultExporter::buildClassResultsCsv(rows).toUtf8().size();
    state.counters["rows"] = double(rows.size());
    state.counters["bytes"] = double(bytes);
    state.counters["load"] = loadAverage();
}
BENCHMARK(BM_ClassResultsCsv20k)->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(5)->ReportAggregatesOnly(true);

// The printable class sheet of the first 2000 rows.
static void BM_ClassResultsPdf2k(benchmark::State &state)
{
    const QList<SessionResultRow> rows = rows20k().mid(0, 2000);
    const SchoolBranding branding{QStringLiteral("Hope Academy"), QStringLiteral("Knowledge is light"), std::nullopt};
    QByteArray pdf;
    for (auto _ : state) pdf = wait(ResultExporter::buildClassResultsPdf(branding, QStringLiteral("All Levels"), rows));
    state.counters["rows"] = double(rows.size());
    state.counters["pages"] = double(pdf.count("/Type /Page\n") + pdf.count("/Type /Page\r"));
    state.counters["bytes"] = double(pdf.size());
}
BENCHMARK(BM_ClassResultsPdf2k)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3)->ReportAggregatesOnly(true);

// The result slip of a 40-question paper over eight topics.
static void BM_ResultSlip40Questions(benchmark::State &state)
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
        pdf = wait(ResultExporter::buildStudentResultSlipPdf(branding, QStringLiteral("JSS 3"),
                                                             QStringLiteral("Ada Obi"), report));
    state.counters["pages"] = double(pdf.count("/Type /Page\n") + pdf.count("/Type /Page\r"));
}
BENCHMARK(BM_ResultSlip40Questions)->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(5)->ReportAggregatesOnly(true);

// One search keystroke on the console's results tab over the 20,000-paper store: the tab's
// controller holds the live list; the search goes from the prefix to the prefix plus one
// letter, and then every property whose notify signal fired is read again, as the tab's
// bindings do. Arg 0: the first letter ("" -> "a", most rows stay); 1: a later letter
// ("chi" -> "chin", under a twentieth of the rows stay).
static void BM_ResultsTabSearchKeystroke20k(benchmark::State &state)
{
    static const QList<std::pair<QString, QString>> keystrokes{{QString(), QStringLiteral("a")},
                                                               {QStringLiteral("chi"), QStringLiteral("chin")}};
    const auto &[prefix, typed] = keystrokes.at(int(state.range(0)));
    makeResultsFixture(20000);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("results.sqlite"));
    QFile::copy(resultsFixturePath(20000), path);
    auto database = std::make_unique<db::AppDatabase>(path);
    wait(database->ensureSeeded());
    AppContext context(std::move(database));
    ResultsTabController tab; // on the context just made
    waitUntilFalse(&tab, "loading");
    if (tab.shownRows().size() != 18000) state.SkipWithError("the tab did not load the 18,000 completed papers");
    NotifyRecorder recorder(&tab);

    qsizetype shownBefore = 0, shownAfter = 0;
    int propertiesRead = 0;
    for (auto _ : state) {
        state.PauseTiming();
        tab.setSearchText(prefix);
        recorder.readNotified();
        shownBefore = tab.shownRows().size();
        recorder.clear();
        state.ResumeTiming();

        tab.setSearchText(typed);
        propertiesRead = recorder.readNotified();
    }
    shownAfter = tab.shownRows().size();
    if (shownAfter == shownBefore) state.SkipWithError("the keystroke changed nothing");
    state.counters["shown_before"] = double(shownBefore);
    state.counters["shown_after"] = double(shownAfter);
    state.counters["properties_read"] = propertiesRead;
    state.counters["load"] = loadAverage();
}
BENCHMARK(BM_ResultsTabSearchKeystroke20k)->ArgName("laterLetter")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(5)->ReportAggregatesOnly(true);

#include "bench_results.moc"
