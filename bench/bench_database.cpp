// Opening, seeding and live-query latency of the store.

#include "core/database/appdatabase.h"
#include "core/database/tables.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace orvane::db;

namespace {

template <class T> T wait(QFuture<T> f)
{
    while (!f.isFinished()) QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    if constexpr (!std::is_void_v<T>) return f.result();
}

} // namespace

// A new file: open, create the schema and seed it.
static void BM_OpenMigrateSeedNewFile(benchmark::State &state)
{
    int n = 0;
    QTemporaryDir dir;
    for (auto _ : state) {
        auto db = std::make_unique<AppDatabase>(dir.filePath(QStringLiteral("new%1.sqlite").arg(n++)));
        wait(db->ensureSeeded());
        state.PauseTiming(); // closing is not part of start-up
        db.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenMigrateSeedNewFile)->Unit(benchmark::kMillisecond)->Iterations(30)->Repetitions(5)->ReportAggregatesOnly(true);

// An existing, seeded file: open it and run the seeding again (every start after the first).
static void BM_OpenSeededFileAndReseed(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("seeded.sqlite"));
    {
        AppDatabase db(path);
        wait(db.ensureSeeded());
    }
    for (auto _ : state) {
        auto db = std::make_unique<AppDatabase>(path);
        wait(db->ensureSeeded());
        state.PauseTiming();
        db.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenSeededFileAndReseed)->Unit(benchmark::kMillisecond)->Iterations(50)->Repetitions(5)->ReportAggregatesOnly(true);

// From a one-row write to the new value of a live query that reads the table.
static void BM_WriteToLiveQueryValue(benchmark::State &state)
{
    QTemporaryDir dir;
    AppDatabase db(dir.filePath(QStringLiteral("live.sqlite")));
    wait(db.ensureSeeded());
    auto *live = db.watch<std::optional<QString>>([](Connection &c) {
        return c.scalar<QString>("SELECT value FROM app_settings WHERE key = 'school_motto'");
    });
    while (live->loading()) QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    int n = 0;
    for (auto _ : state) {
        const QString motto = QStringLiteral("Motto %1").arg(++n);
        db.run([motto](Connection &c) {
            c.execute("INSERT INTO app_settings (key, value, updated_at) VALUES ('school_motto', ?, 0) "
                      "ON CONFLICT (key) DO UPDATE SET value = excluded.value",
                      motto);
        });
        while (live->value() != std::optional<std::optional<QString>>(motto))
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    delete live;
}
BENCHMARK(BM_WriteToLiveQueryValue)->Unit(benchmark::kMillisecond)->Iterations(200)->Repetitions(5)->ReportAggregatesOnly(true);
