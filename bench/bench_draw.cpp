// Drawing a paper from a school's banks: 20 banks of 2000 questions imported the way a school
// imports them (UUID ids), with comprehension passages of 5 questions each. Args: passage
// characters (0: each passage 1-5 KB) and the share of questions carrying one, in percent.
// "Warm" figures repeat the draw in one program (CPU: the whole program's processor time); "FreshProcess" figures time the first draw
// after opening the file in a newly started program, and mean something only as the first
// benchmark of a process: run them through bench/coldrun.py, which starts the program once
// per sample and takes the median.

#include "benchsupport.h"

#include "core/database/appdatabase.h"
#include "core/database/schema.h"
#include "core/utils/jsonbankparser.h"
#include "features/admin/data/adminrepository.h"
#include "features/practice/data/practicerepository.h"

#include <QFileInfo>

#include <benchmark/benchmark.h>

#include <chrono>

using namespace orvane;
using namespace orvane::bench;

namespace {

constexpr int bankCount = 20;
constexpr int questionsPerBank = 2000;
constexpr int groupSize = 5;

QString passageText(std::mt19937 &engine, int chars)
{
    static const QStringList words{"Adaeze", "walked", "to", "the", "market", "in", "Onitsha", "with", "her",
                                   "brother", "before", "rain", "began", "and", "traders", "called", "out",
                                   "prices", "of", "yams", "cloth", "pepper", "while", "children", "ran",
                                   "between", "stalls", "harmattan", "dust", "settled", "on", "roofs"};
    QString text;
    text.reserve(chars + 16);
    while (text.size() < chars) {
        text += words[int(engine() % words.size())];
        text += engine() % 14 == 0 ? QStringLiteral(".\n") : QStringLiteral(" ");
    }
    text.truncate(chars);
    // Files often carry stray white space around a passage; the draw must see through it.
    return engine() % 4 == 0 ? QStringLiteral("\n  ") + text + QStringLiteral("  ") : text;
}

JsonBankParseResult makeBank(int bank, int passageChars, int passagePercent)
{
    std::mt19937 engine(unsigned(1000 + bank));
    JsonBankParseResult result;
    result.examLevelId = QStringLiteral("junior_waec");
    result.subjectName = QStringLiteral("English Studies");
    result.year = 2005 + bank;
    const int groups = questionsPerBank / groupSize;
    const int passageGroups = groups * passagePercent / 100;
    std::optional<QString> passage;
    for (int i = 0; i < questionsPerBank; ++i) {
        const int group = i / groupSize;
        if (i % groupSize == 0) {
            // Passage groups spread evenly among the single questions.
            const bool hasPassage = passageGroups > 0 && (group * passageGroups) / groups !=
                                                             ((group + 1) * passageGroups) / groups;
            passage = hasPassage ? std::optional<QString>(passageText(
                                       engine, passageChars > 0 ? passageChars : 1000 + int(engine() % 4001)))
                                 : std::nullopt;
        }
        ParsedQuestion q;
        q.id = QStringLiteral("eng-%1").arg(i);
        q.section = passage ? QStringLiteral("Comprehension") : QStringLiteral("Lexis and Structure");
        q.passage = passage;
        q.questionText = QStringLiteral("Question %1: which of the options best completes the sentence about the "
                                        "market day?")
                             .arg(i);
        q.options = {{"A", "To buy yams"}, {"B", "To sell cloth"}, {"C", "To meet her brother"}, {"D", "To escape"}};
        q.correctOption = QStringLiteral("A");
        q.explanation = QStringLiteral("The second sentence says she went to buy yams for the family.");
        q.topic = QStringLiteral("Comprehension");
        q.difficulty = QStringLiteral("medium");
        result.questions.append(q);
    }
    return result;
}

QString drawFixturePath(int passageChars, int passagePercent)
{
    return fixturePath(QStringLiteral("draw-%1-%2-v%3.sqlite")
                           .arg(passageChars)
                           .arg(passagePercent)
                           .arg(db::schema::schemaVersion));
}

// Made once per shape and schema version, then reused by every run and every process.
// Answers whether it had to be made now.
bool makeDrawFixture(int passageChars, int passagePercent)
{
    const QString path = drawFixturePath(passageChars, passagePercent);
    return makeStoreOnce(path, [&](db::AppDatabase &database) {
        AdminRepository admin(database);
        for (int b = 0; b < bankCount; ++b) {
            const JsonBankParseResult bank = makeBank(b, passageChars, passagePercent);
            wait(admin.importParsedBank(bank, {bank.examLevelId, bank.classLevel, *bank.subjectName, bank.year, 45,
                                              QStringLiteral("english_%1.json").arg(bank.year)}));
        }
    });
}

QStringList bankIdsOf(db::AppDatabase &database)
{
    return wait(database.run([](db::Connection &c) {
        QStringList ids;
        for (auto st = c.prepare("SELECT id FROM question_banks ORDER BY year DESC"); st.step();)
            ids << st.get<QString>(0);
        return ids;
    }));
}

ExamSessionRequest paperRequest(const QStringList &bankIds, int count)
{
    ExamSessionRequest r;
    r.mixYears = true;
    r.bankIds = bankIds;
    r.durationMinutes = 60;
    r.examLevelId = QStringLiteral("junior_waec");
    r.questionCount = count;
    r.shuffle = true;
    r.subjectId = QStringLiteral("english");
    r.subjectName = QStringLiteral("English Studies");
    r.yearLabel = QStringLiteral("Random Mix (All Years)");
    return r;
}

void drawShapes(benchmark::internal::Benchmark *b)
{
    b->ArgNames({"passage_chars", "passage_pct"})->Args({1000, 50})->Args({4700, 100})->Args({0, 50});
}

} // namespace

// createExamSession of 60 shuffled questions spread over all 20 banks, repeated in one
// program after a first draw (statements prepared, pages cached).
static void BM_DrawPaper60From20Banks_Warm(benchmark::State &state)
{
    makeDrawFixture(int(state.range(0)), int(state.range(1)));
    db::AppDatabase database(drawFixturePath(int(state.range(0)), int(state.range(1))));
    wait(database.ensureSeeded());
    PracticeRepository practice(database);
    const ExamSessionRequest request = paperRequest(bankIdsOf(database), 60);
    wait(practice.createExamSession(request));
    for (auto _ : state) benchmark::DoNotOptimize(wait(practice.createExamSession(request)));
    state.counters["load"] = loadAverage();
}
BENCHMARK(BM_DrawPaper60From20Banks_Warm)->Apply(drawShapes)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime()->Iterations(20)->Repetitions(5)->ReportAggregatesOnly(true);

// The first createExamSession after opening the file (open and seeding not timed; "open_ms"
// shows them) in a newly started program. One sample per process: use bench/coldrun.py.
static void BM_DrawPaper60From20Banks_FirstInFreshProcess(benchmark::State &state)
{
    using Clock = std::chrono::steady_clock;
    const int chars = int(state.range(0)), percent = int(state.range(1));
    if (makeDrawFixture(chars, percent)) {
        state.SkipWithError("the fixture was made in this process; run again for a fresh-process figure");
        return;
    }
    double openMs = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        db::AppDatabase database(drawFixturePath(chars, percent));
        wait(database.ensureSeeded());
        PracticeRepository practice(database);
        const ExamSessionRequest request = paperRequest(bankIdsOf(database), 60);
        const auto t1 = Clock::now();
        benchmark::DoNotOptimize(wait(practice.createExamSession(request)));
        const auto t2 = Clock::now();
        state.SetIterationTime(std::chrono::duration<double>(t2 - t1).count());
        openMs = std::chrono::duration<double, std::milli>(t1 - t0).count();
    }
    state.counters["open_ms"] = openMs;
    state.counters["load"] = loadAverage();
}
BENCHMARK(BM_DrawPaper60From20Banks_FirstInFreshProcess)->Apply(drawShapes)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)->Repetitions(1);
