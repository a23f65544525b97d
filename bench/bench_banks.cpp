// Question banks: parsing a bank at the size limits against a bare JSON parse, importing
// 2000 questions, and the live bank list over 500 banks.

#include "core/database/appdatabase.h"
#include "core/utils/jsonbankparser.h"
#include "features/admin/data/adminrepository.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>

#include <nlohmann/json.hpp>

using namespace orvane;

namespace {

template <class T> T wait(QFuture<T> f)
{
    while (!f.isFinished()) QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    if constexpr (!std::is_void_v<T>) return f.result();
}

// For work that needs no event delivery: blocks instead of spinning the event loop, which
// would compete with the worker for the CPU being measured.
template <class T> T block(QFuture<T> f)
{
    f.waitForFinished();
    if constexpr (!std::is_void_v<T>) return f.result();
}

// A 2000-question bank whose questions each carry a passage of passageChars characters.
QByteArray makeBank(int passageChars)
{
    nlohmann::ordered_json bank = {{"examLevel", "junior_waec"}, {"classLevel", "JSS 3"}, {"subject", "English Studies"},
                                   {"year", 2025}, {"durationMinutes", 45}, {"questions", nlohmann::ordered_json::array()}};
    const std::string sentence = "Adaeze walked to the market in Onitsha with her brother before the rain began. ";
    std::string passage;
    while (int(passage.size()) < passageChars) passage += sentence;
    passage.resize(std::size_t(passageChars));
    for (int i = 0; i < 2000; ++i) {
        bank["questions"].push_back({
            {"id", "eng-" + std::to_string(i)},
            {"section", "Comprehension"},
            {"passage", passage},
            {"question", "According to the passage, why did Adaeze go to the market on day " + std::to_string(i) + "?"},
            {"options", {{"A", "To buy yams"}, {"B", "To sell cloth"}, {"C", "To meet her brother"}, {"D", "To escape the rain"}}},
            {"answer", "A"},
            {"explanation", "The second sentence says she went to buy yams for the family."},
            {"topic", "Comprehension"},
            {"difficulty", "medium"},
        });
    }
    return QByteArray::fromStdString(bank.dump(2));
}

// Just under the 10 MB limit.
const QByteArray &bank10MB()
{
    static const QByteArray bytes = [] {
        QByteArray b = makeBank(4700);
        if (b.size() > JsonBankParser::maxBytes) b = makeBank(4600);
        return b;
    }();
    return bytes;
}

} // namespace

// parseBytes on a 10 MB, 2000-question bank (size, UTF-8 and JSON checks, every question)
// against nlohmann's own ordered_json parse of the same bytes. Each iteration times both
// back to back, so load from other programs affects the two alike; "ratio" is parseBytes
// time over bare time.
static void BM_ParseBank10MBVsBareParse(benchmark::State &state)
{
    using Clock = std::chrono::steady_clock;
    const QByteArray &bytes = bank10MB();
    if (!JsonBankParser::parseBytes(bytes, "english_2025.json").isValid()) state.SkipWithError("bank is not valid");
    double bare = 0, ours = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        benchmark::DoNotOptimize(nlohmann::ordered_json::parse(bytes.constData(), bytes.constData() + bytes.size()));
        const auto t1 = Clock::now();
        benchmark::DoNotOptimize(JsonBankParser::parseBytes(bytes, "english_2025.json"));
        const auto t2 = Clock::now();
        bare += std::chrono::duration<double>(t1 - t0).count();
        const double mine = std::chrono::duration<double>(t2 - t1).count();
        ours += mine;
        state.SetIterationTime(mine);
    }
    state.counters["bytes"] = double(bytes.size());
    state.counters["bare_ms"] = bare * 1e3 / double(state.iterations());
    state.counters["ratio"] = ours / bare;
}
BENCHMARK(BM_ParseBank10MBVsBareParse)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(5)->ReportAggregatesOnly(true);

// Hostile 10 MB inputs end in an error result: 0 = brackets nested ten million deep,
// 1 = one object with about a million members (linear, not quadratic).
static void BM_ParseHostile10MB(benchmark::State &state)
{
    QByteArray bytes;
    if (state.range(0) == 0) {
        bytes = QByteArray(JsonBankParser::maxBytes, '[');
    } else {
        bytes = "{\"questions\": 0";
        for (int i = 0; bytes.size() < JsonBankParser::maxBytes - 20; ++i) bytes += ",\"k" + QByteArray::number(i) + "\":0";
        bytes += "}";
    }
    for (auto _ : state) benchmark::DoNotOptimize(JsonBankParser::parseBytes(bytes, "hostile.json"));
}
BENCHMARK(BM_ParseHostile10MB)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3)->ReportAggregatesOnly(true);

// importParsedBank of 2000 questions, committed. Arg: passage characters per question
// (300: a typical bank of about 1.6 MB; 4700: the 10 MB worst case). Each import goes into
// a freshly seeded file, made outside the timing.
static void BM_ImportBank2000(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("import.sqlite"));
    const QByteArray bytes = state.range(0) > 4000 ? bank10MB() : makeBank(int(state.range(0)));
    const JsonBankParseResult result = JsonBankParser::parseBytes(bytes, "english_2025.json");
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(path);
        auto database = std::make_unique<db::AppDatabase>(path);
        block(database->ensureSeeded());
        AdminRepository repository(*database);
        state.ResumeTiming();
        block(repository.importParsedBank(result, {result.examLevelId, result.classLevel, *result.subjectName,
                                                    result.year, result.durationMinutes, "english_2025.json"}));
        state.PauseTiming();
        database.reset();
        state.ResumeTiming();
    }
    state.counters["bytes"] = double(bytes.size());
}
BENCHMARK(BM_ImportBank2000)->Arg(300)->Arg(4700)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10)->Repetitions(5)->ReportAggregatesOnly(true);

// From a change to one of 500 banks to the live bank list showing it (the list runs again
// in full: join, 500 rows mapped, delivered to this thread).
static void BM_WatchQuestionBanks500(benchmark::State &state)
{
    QTemporaryDir dir;
    db::AppDatabase database(dir.filePath(QStringLiteral("list.sqlite")));
    wait(database.ensureSeeded());
    wait(database.transaction([](db::Connection &c) {
        for (int i = 0; i < 500; ++i) {
            c.execute("INSERT INTO question_banks (id, subject_id, exam_level_id, class_level, year, title, "
                      "instructions, duration_minutes, source_file_name, question_count, imported_at) "
                      "VALUES (?, 'jw_eng', 'junior_waec', 'JSS 3', ?, ?, 'Answer all questions.', 45, ?, 40, ?)",
                      QStringLiteral("bank-%1").arg(i), 2000 + i % 26, QStringLiteral("English Studies %1").arg(i),
                      QStringLiteral("english_%1.json").arg(i), qint64(1'700'000'000 + i));
        }
    }));
    AdminRepository repository(database);
    std::unique_ptr<db::LiveQuery<QList<BankSummary>>> live(repository.watchQuestionBanks());
    while (live->loading()) QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    if (live->value()->size() != 500) state.SkipWithError("expected 500 banks");
    bool archived = false;
    for (auto _ : state) {
        archived = !archived;
        wait(database.run([archived](db::Connection &c) {
            c.execute("UPDATE question_banks SET is_archived = ? WHERE id = 'bank-0'", archived);
        }));
        auto shows = [&] {
            for (const auto &b : *live->value())
                if (b.bank.id == QLatin1String("bank-0")) return b.bank.isArchived == archived;
            return false;
        };
        while (!shows()) QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
}
BENCHMARK(BM_WatchQuestionBanks500)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(50)->Repetitions(5)->ReportAggregatesOnly(true);
