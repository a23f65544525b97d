// Item statistics of one bank of 2,000 questions over 20,000 completed papers of 60 questions
// each (1.2 million answer rows), read from a real database file and computed on the worker.

#include "benchsupport.h"

#include "core/database/appdatabase.h"
#include "core/database/schema.h"
#include "features/admin/data/adminrepository.h"

#include <QFileInfo>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <numeric>

using namespace orvane;
using namespace orvane::bench;

namespace {

constexpr int bankQuestions = 2000;
constexpr int papers = 20000;
constexpr int paperQuestions = 60;
// Fixed, not drawn, because a later process reuses the stored file without running the code that
// made it and must still ask for the same bank.
const QString bankId = QStringLiteral("8d3c2f9e-5b41-4a7e-9c1d-2e6f0a4b7c15");

QString itemFixturePath()
{
    // A change to the number of papers, their length or the schema version gives a new name, and
    // so a new file.
    return fixturePath(QStringLiteral("itemstats-%1x%2-v%3.sqlite").arg(papers).arg(paperQuestions).arg(db::schema::schemaVersion));
}

// Made once per schema version. Each paper draws 60 distinct questions; a candidate of ability
// a knows a question of difficulty d with chance a - d + 0.5 (clamped), and otherwise guesses;
// one answer in twenty is left blank. Scores are stored as a submission stores them.
void makeItemFixture()
{
    const QString path = itemFixturePath();
    makeStoreOnce(path, [&](db::AppDatabase &database) {
        // One transaction spares a commit for each of over a million inserts, and an interrupted
        // run leaves none of these rows behind.
        wait(database.transaction([](db::Connection &c) {
            UuidSource uuids(16);
            // A reference, not a copy: difficulties, keys, abilities, shuffles and choices all
            // draw from this engine in turn, so adding or moving one draw changes the data that
            // follow.
            std::mt19937 &engine = uuids.engine();
            std::uniform_real_distribution<double> unit(0, 1);
            // The subject comes from the seeded subjects table, and LIMIT 1 makes it a single
            // bank. With no senior_waec subject the SELECT would yield no row, and the statement
            // would add no bank without failing.
            c.execute("INSERT INTO question_banks (id, subject_id, exam_level_id, class_level, year, title, "
                      "duration_minutes, source_file_name, question_count, imported_at) SELECT ?, id, exam_level_id, "
                      "'SSS 3', 2024, 'Mathematics 2024', 60, 'maths_2024.json', ?, 0 FROM subjects "
                      "WHERE exam_level_id = 'senior_waec' LIMIT 1",
                      bankId, bankQuestions);
            // These three lists run in parallel: position i holds the id, difficulty and right
            // option of question i. Options are numbers from 0 to 3 and become letters only when
            // stored, so 2 is written as "C".
            QStringList ids;
            std::vector<double> difficulty;
            std::vector<int> key;
            for (int i = 0; i < bankQuestions; ++i) {
                ids << uuids.next();
                difficulty.push_back(unit(engine));
                key.push_back(int(engine() % 4));
                c.execute("INSERT INTO questions (id, bank_id, external_id, order_index, question_text, options_json, "
                          "correct_option) VALUES (?, ?, ?, ?, ?, '{\"A\":\"a\",\"B\":\"b\",\"C\":\"c\",\"D\":\"d\"}', ?)",
                          ids.last(), bankId, QStringLiteral("q%1").arg(i + 1), i,
                          QStringLiteral("Question %1 of the bank").arg(i + 1), QString(QChar(u'A' + key.back())));
            }
            // A permutation of all question positions, kept from paper to paper and shuffled again
            // for each. Its first 60 entries are the paper, which is why no question can occur
            // twice in one.
            std::vector<int> order(bankQuestions);
            std::iota(order.begin(), order.end(), 0);
            for (int p = 0; p < papers; ++p) {
                const QString id = uuids.next();
                const double ability = unit(engine);
                std::shuffle(order.begin(), order.end(), engine);
                int correct = 0;
                std::vector<std::pair<int, int>> answers; // question, choice (-1 blank)
                for (int k = 0; k < paperQuestions; ++k) {
                    const int q = order[size_t(k)];
                    int choice = -1;
                    // With ability 0.8 and difficulty 0.6 the chance of knowing is 0.7; a guess is
                    // right one time in four, so an answer given is right with chance 0.775. With
                    // 0.2 against 0.9 the sum is -0.2, clamped to 0, which leaves guessing alone.
                    if (unit(engine) >= 0.05)
                        choice = unit(engine) < std::clamp(ability - difficulty[size_t(q)] + 0.5, 0.0, 1.0)
                                     ? key[size_t(q)]
                                     : int(engine() % 4);
                    // A blank is -1 and equals no key, so it counts as wrong here and in
                    // is_correct below.
                    correct += choice == key[size_t(q)] ? 1 : 0;
                    // Held back until the paper is complete: the session row goes in before its
                    // answers, and its correct_count is known only after the last question.
                    answers.emplace_back(q, choice);
                }
                c.execute("INSERT INTO exam_sessions (id, exam_level_id, subject_id, subject_name, bank_ids_json, "
                          "year_label, exam_look, practice_mode, status, total_questions, answered_count, "
                          "correct_count, duration_seconds, remaining_seconds, elapsed_seconds, started_at, "
                          "completed_at, updated_at) VALUES (?, 'senior_waec', 'maths', 'Mathematics', ?, '2024', "
                          "'waec', 'timedExam', 'completed', ?, ?, ?, 3600, 0, 3000, 0, 3000, 3000)",
                          id, QStringLiteral("[\"%1\"]").arg(bankId), paperQuestions, paperQuestions, correct);
                // Numbers the answers 0 to 59 in the order drawn. A blank is passed as an empty
                // optional, not as a letter.
                int index = 0;
                for (const auto &[q, choice] : answers)
                    c.execute("INSERT INTO session_answers (session_id, question_id, order_index, selected_option, "
                              "is_correct) VALUES (?, ?, ?, ?, ?)",
                              id, ids[q], index++,
                              choice < 0 ? std::optional<QString>() : std::optional<QString>(QString(QChar(u'A' + choice))),
                              choice == key[size_t(q)]);
            }
        }));
    });
}

} // namespace

// Wall time of one statistics request, submitted on the interface thread and computed on the
// database worker (the read and the computation), warm page cache.
static void BM_ItemStatistics20kSessions(benchmark::State &state)
{
    makeItemFixture();
    db::AppDatabase database(itemFixturePath());
    // Waited for before the loop, so that opening and seeding do not count towards the first
    // request.
    wait(database.ensureSeeded());
    AdminRepository repository(database);
    int answered = 0;
    for (auto _ : state) {
        const itemstats::BankStatistics statistics = wait(repository.getItemStatistics(bankId));
        // Reset for each request, so the counter shows the answers of one request and not a sum
        // over the iterations.
        answered = 0;
        for (const auto &q : statistics.questions) answered += q.n;
        benchmark::DoNotOptimize(answered);
    }
    state.counters["answer_rows"] = double(answered);
    state.counters["load"] = loadAverage();
}
// Wall time is used because the computation runs on the worker while this thread waits.
BENCHMARK(BM_ItemStatistics20kSessions)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3)->Repetitions(3)->ReportAggregatesOnly(true);
