// Item statistics: the figures on a hand-computed fixture, the flags, agreement of orvanectl
// stats --json with an independent computation, and correcting a key with re-scoring.

#include "support/testsupport.h"

#include "core/utils/jsonbankparser.h"
#include "features/admin/data/adminrepository.h"
#include "features/exam/data/examrepository.h"

#include <QFile>
#include <QProcess>
#include <QUuid>

#include <nlohmann/json.hpp>

#include <cmath>
#include <functional>
#include <random>

using namespace orvane;
using namespace orvane::itemstats;
using orvane::test::await;
using orvane::test::CliRun;
using orvane::test::orvanectl;
using Json = nlohmann::json;

namespace {

// An unanswered row carries this value where an answered one carries the index of the chosen
// letter.
constexpr int none = Answer::noChoice;

// An absent figure is a result in its own right, so presence is compared before value. The ASSERT
// leaves only this helper, which keeps an empty optional from being dereferenced while the calling
// test goes on to its next figure.
void expectFigure(const std::optional<double> &actual, std::optional<double> expected, const char *what)
{
    ASSERT_EQ(actual.has_value(), expected.has_value()) << what;
    if (expected) EXPECT_NEAR(*actual, *expected, 1e-12) << what;
}

// Q1 {A,B,C} key B; Q2 {A,B} key A; Q3 {A,B} key A, held by no paper. Papers p0..p3 hold Q1,
// Q2 and one question of another bank; p4 is a one-question paper holding Q2 alone.
struct Fixture {
    // The position in this list is the question index the answers below refer to, so reordering
    // the items would silently reassign the answers.
    QList<Item> items{{"q1", 1, "One", "B", {"A", "B", "C"}}, {"q2", 2, "Two", "A", {"A", "B"}},
                      {"q3", 3, "Three", "A", {"A", "B"}}};
    // Each paper is id, correct answers, questions held. The percentages are 100, 66.7, 33.3, 0
    // and 0, which gives the mean of 40 expected below.
    std::vector<Paper> papers{{"p0", 3, 3}, {"p1", 2, 3}, {"p2", 1, 3}, {"p3", 0, 3}, {"p4", 0, 1}};
    // Each answer is paper index, question index, chosen letter index, correct. For example {2, 0,
    // 2, false} is p2 choosing C on Q1. The correct counts in `papers` include these marks, so the
    // two tables must be changed together.
    std::vector<Answer> answers{
        {0, 0, 1, true}, {1, 0, 1, true}, {2, 0, 2, false}, {3, 0, none, false},
        {0, 1, 0, true}, {1, 1, 0, true}, {2, 1, 0, true},   {3, 1, 1, false}, {4, 1, 1, false},
    };
};

} // namespace

// Q1: x = 1,1,0,0 against r = 1, .5, .5, 0 (p1 and p2 tie at the upper-lower boundary and
// the smaller id goes up). Q2: n = 5 but only four papers have r.
TEST(ItemStatistics, HandComputedFixture)
{
    Fixture f;
    const BankStatistics s = compute("bank", f.items, f.papers, f.answers);
    EXPECT_EQ(s.sessions, 5);
    expectFigure(s.meanPercent, 40.0, "mean");
    // The variance divides by all five papers, not by four: the squared deviations from 40 sum to
    // 68000/9, and a fifth of that is 13600/9.
    expectFigure(s.sdPercent, std::sqrt(13600.0 / 9), "sd");
    expectFigure(s.kr20, std::nullopt, "no paper holds every question");
    ASSERT_EQ(s.questions.size(), 3);

    const QuestionStatistics &q1 = s.questions[0];
    EXPECT_EQ(q1.n, 4);
    expectFigure(q1.facility, 0.5, "q1 facility");
    // r is a paper's share of correct answers with the question itself taken out: p1 has (2 - 1) /
    // (3 - 1) = .5 and p2 has (1 - 0) / (3 - 1) = .5. The correlation of x with r is then .5 /
    // sqrt(1 * .5).
    expectFigure(q1.discrimination, 1 / std::sqrt(2.0), "q1 discrimination");
    // The tie rule decides this figure. With p0 and p1 on top it is 1 - 0; with p2 placed above p1
    // both halves would have one right answer and it would be 0.
    expectFigure(q1.upperLower, 1.0, "q1 upper-lower");
    ASSERT_EQ(q1.options.size(), 4);
    // A is chosen by nobody, so it has no variance and no discrimination. C is chosen only by p2,
    // whose r equals the mean, so its figure is a true 0 and not an absent one. The row for
    // unanswered papers reports a share but no discrimination, although p3 makes it vary.
    const struct {
        const char *letter;
        std::optional<double> share, discrimination;
    } q1Options[] = {{"A", 0.0, std::nullopt}, {"B", 0.5, 1 / std::sqrt(2.0)}, {"C", 0.25, 0.0}, {"none", 0.25, std::nullopt}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(q1.options[i].letter, QLatin1String(q1Options[i].letter));
        expectFigure(q1.options[i].share, q1Options[i].share, q1Options[i].letter);
        expectFigure(q1.options[i].discrimination, q1Options[i].discrimination, q1Options[i].letter);
    }

    const QuestionStatistics &q2 = s.questions[1];
    EXPECT_EQ(q2.n, 5);
    // Facility counts p4 as well, so it is 3 right out of 5.
    expectFigure(q2.facility, 0.6, "q2 facility");
    // p4 has no other question to measure ability by, so it drops out here. Over p0 to p3, x =
    // 1,1,1,0 and r = 1,.5,0,0, giving .375 / sqrt(.75 * .6875).
    expectFigure(q2.discrimination, 3 / std::sqrt(33.0), "q2 discrimination");
    expectFigure(q2.upperLower, 0.5, "q2 upper-lower");
    expectFigure(q2.options[0].share, 0.6, "q2 A");
    // All four papers with r chose either A or B, so B is the exact mirror of A.
    expectFigure(q2.options[1].discrimination, -3 / std::sqrt(33.0), "q2 B");
    expectFigure(q2.options[2].share, 0.0, "q2 none");

    const QuestionStatistics &q3 = s.questions[2];
    // A question held by no paper must still be listed, with absent figures instead of zeros or a
    // division by zero.
    EXPECT_EQ(q3.n, 0);
    expectFigure(q3.facility, std::nullopt, "q3 facility");
    expectFigure(q3.discrimination, std::nullopt, "q3 discrimination");
    expectFigure(q3.upperLower, std::nullopt, "q3 upper-lower");
    for (const OptionStatistics &o : q3.options) expectFigure(o.share, std::nullopt, "q3 share");
    for (const QuestionStatistics &q : s.questions) EXPECT_EQ(q.flags, QStringList()) << "fewer than 20 papers";

    // Without Q3 the first four papers hold the whole bank: scores 2,2,1,0, p = .5 and .75.
    f.items.removeLast();
    // The item variances are .25 + .1875 = .4375 and the score variance is .6875, so the result is
    // 2 * (1 - .4375 / .6875) = 8/11. The .75 for Q2 comes from the four whole-bank papers; p4's
    // wrong answer would have made it .6.
    expectFigure(compute("bank", f.items, f.papers, f.answers).kr20, 8.0 / 11, "kr20");

    // Absent figures: fewer than four papers with r, and r without variance.
    const std::vector<Paper> flat{{"a", 1, 2}, {"b", 2, 2}, {"c", 2, 2}};
    // Taking out this question leaves one other, answered correctly on every paper: (1 - 0) / 1
    // for the first and (2 - 1) / 1 for the other two.
    const std::vector<Answer> flatAnswers{{0, 0, 0, false}, {1, 0, 1, true}, {2, 0, 1, true}};
    // The question is copied because the statistics it is taken from are a temporary that ends
    // with this statement.
    const QuestionStatistics q = compute("bank", {f.items[0]}, flat, flatAnswers).questions[0];
    expectFigure(q.facility, 2.0 / 3, "flat facility");
    expectFigure(q.discrimination, std::nullopt, "r is 1 for every paper");
    expectFigure(q.upperLower, std::nullopt, "three papers");
    expectFigure(q.options[1].discrimination, std::nullopt, "letter B against a constant r");
}

// Twenty (or nineteen) papers on one question of key B among ten others; paper i answers
// `others(i)` of the others correctly and chooses `choice(i)`.
TEST(ItemStatistics, Flags)
{
    // The flags are compared as whole lists, so an extra flag or another order fails too. The
    // first case has 5 of 20 right while the top ten all choose C; the third has 19 of 20 right,
    // the fourth 3 of 20, and the last 15 of 20.
    const struct {
        const char *name;
        int papers;
        std::function<int(int)> choice; // 0 A, 1 B, 2 C, none
        std::function<int(int)> others;
        QStringList flags;
    } cases[] = {
        {"strong papers choose C", 20, [](int i) { return i >= 10 ? 2 : i % 2; }, [](int i) { return i / 2; },
         {"likely_wrong_key", "negative_discrimination"}},
        {"the same with 19 papers", 19, [](int i) { return i >= 10 ? 2 : i % 2; }, [](int i) { return i / 2; }, {}},
        {"all but the weakest right", 20, [](int i) { return i == 0 ? 0 : 1; }, [](int i) { return i / 2; }, {"too_easy"}},
        {"only the three strongest right", 20, [](int i) { return i >= 17 ? 1 : i % 3 == 0 ? none : 0; },
         [](int i) { return i / 2; }, {"too_hard"}},
        {"well keyed and discriminating", 20, [](int i) { return i >= 8 ? 1 : i % 3; }, [](int i) { return i / 2; }, {}},
    };
    const Item item{"q", 1, "Stem", "B", {"A", "B", "C"}};
    for (const auto &c : cases) {
        std::vector<Paper> papers;
        std::vector<Answer> answers;
        for (int i = 0; i < c.papers; ++i) {
            const int choice = c.choice(i);
            const bool correct = choice == 1;
            // The paper's own mark is added to the others because the computation takes it out
            // again, leaving r = others / 10 whatever was chosen. Papers 2k and 2k + 1 share an r,
            // and padding the ids to two digits makes their text order follow i.
            papers.push_back({QStringLiteral("p%1").arg(i, 2, 10, QLatin1Char('0')), c.others(i) + (correct ? 1 : 0), 11});
            answers.push_back({i, 0, choice, correct});
        }
        EXPECT_EQ(compute("bank", {item}, papers, answers).questions[0].flags, c.flags) << c.name;
    }
}

namespace {

// A bank imported through the repository, papers stored as a practice paper stores them and
// scored by the exam store's own submission.
class ItemStatisticsStore : public ::testing::Test {
protected:
    void SetUp() override { m_temp.open(); }

    // A bank of `keys.size()` questions with options A-D (the last with A and B only).
    QStringList importBank(const QString &subject, const QString &keys)
    {
        // The ids written here serve the JSON only. Papers must use the ids read back from the
        // store, which this method returns.
        Json questions = Json::array();
        for (int i = 0; i < keys.size(); ++i) {
            // Callers that make up choices have to remember the shorter last question; the
            // agreement test gives it only A or B as upper-case choices.
            Json options = i + 1 == keys.size() ? Json{{"A", "a"}, {"B", "b"}} : Json{{"A", "a"}, {"B", "b"}, {"C", "c"}, {"D", "d"}};
            questions.push_back({{"id", "q" + std::to_string(i + 1)},
                                 {"question", "Question " + std::to_string(i + 1)},
                                 {"options", options},
                                 {"answer", std::string(1, char(keys[i].toLatin1()))}});
        }
        const Json bank{{"examLevel", "junior_waec"}, {"classLevel", "JSS 3"}, {"subject", subject.toStdString()},
                        {"year", 2024}, {"questions", questions}};
        // Import failures are reported with EXPECT because googletest's fatal ASSERT cannot be
        // used in a method that returns a value.
        const auto parsed = JsonBankParser::parseString(QString::fromStdString(bank.dump()), subject + ".json");
        EXPECT_TRUE(parsed.isValid()) << parsed.errors.join(' ').toStdString();
        AdminRepository repository(m_temp.database());
        const auto stored = await(repository.importParsedBank(
            parsed, {.examLevelId = "junior_waec", .classLevel = "JSS 3", .subjectName = subject, .year = 2024,
                     .durationMinutes = 30, .sourceFileName = subject + ".json"}));
        // Only the first import sets the bank under test. Later banks supply foreign questions, so
        // a test must import its main bank first.
        m_bankId = m_bankId.isEmpty() ? stored.id : m_bankId;
        QStringList ids;
        for (const auto &q : await(repository.getQuestionsForBank(stored.id))) ids << q.id;
        return ids;
    }

    // A paper holding these questions with these choices (empty: unanswered); submitted
    // (scored) unless it stays in progress.
    void addPaper(const QString &id, const QList<std::pair<QString, QString>> &rows, bool submit = true)
    {
        const QList<std::pair<QString, QString>> answers = rows;
        await(m_temp.database().transaction([id, answers](db::Connection &c) {
            // The bank list is left empty, so what ties this paper to a bank is the question ids
            // in its answers. No score is written; it appears only on submission.
            c.execute("INSERT INTO exam_sessions (id, exam_level_id, subject_id, subject_name, bank_ids_json, "
                      "year_label, exam_look, practice_mode, status, total_questions, duration_seconds, "
                      "remaining_seconds, started_at, updated_at) VALUES (?, 'junior_waec', 'maths', 'Mathematics', "
                      "'[]', '2024', 'waec', 'timedExam', 'in_progress', ?, 600, 600, 0, 0)",
                      id, int(answers.size()));
            // Order starts at 0, so question 3 of a whole-bank paper is at order_index 2, which
            // the SQL in the re-scoring test relies on.
            int order = 0;
            for (const auto &[question, choice] : answers)
                c.execute("INSERT INTO session_answers (session_id, question_id, order_index, selected_option) "
                          "VALUES (?, ?, ?, ?)",
                          id, question, order++, choice.isEmpty() ? std::optional<QString>() : std::optional<QString>(choice));
        }));
        // Submission follows the committed insert and marks the answers against the key stored at
        // that moment, so a later key change has stale marks to correct.
        if (submit) await(ExamRepository(m_temp.database()).submitSession(id, {}, {}));
    }

    // An empty result stands for SQL NULL, which lets a test tell an unmarked answer from a wrong
    // one.
    std::optional<qint64> number(const std::string &sql)
    {
        return await(m_temp.database().run([sql](db::Connection &c) { return c.scalar<qint64>(sql); }));
    }

    // The script opens the same database file as orvanectl but does its own arithmetic, so
    // agreement checks the figures themselves. It has to run after all writes the comparison
    // depends on.
    Json reference()
    {
        QProcess p;
        p.start("python3", {QStringLiteral(ORVANE_ITEMSTATS_REFERENCE), m_temp.path(), m_bankId});
        EXPECT_TRUE(p.waitForFinished(60000));
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        return Json::parse(p.readAllStandardOutput().toStdString());
    }

    Json stats()
    {
        const CliRun run = orvanectl({"stats", m_bankId, "--json", "--db", m_temp.path()});
        EXPECT_EQ(run.code, 0) << run.err.toStdString();
        return Json::parse(run.out.toStdString());
    }

    test::TempDatabase m_temp;
    QString m_bankId;
};

// Same keys in the same order; numbers equal to rounding, everything else exactly.
void expectAgree(const Json &actual, const Json &expected, const std::string &at = "$")
{
    // Numbers come first so that an integer on one side and a floating-point value on the other
    // can still agree. A null against a number falls through to the last branch and fails there.
    if (expected.is_number() && actual.is_number()) {
        EXPECT_NEAR(actual.get<double>(), expected.get<double>(), 1e-9) << at;
    } else if (expected.is_object()) {
        ASSERT_TRUE(actual.is_object()) << at;
        // The key lists are compared before any lookup: a missing or extra key stops here, and
        // indexing a const object with an absent key would be undefined behaviour.
        std::vector<std::string> a, e;
        for (const auto &item : actual.items()) a.push_back(item.key());
        for (const auto &item : expected.items()) e.push_back(item.key());
        ASSERT_EQ(a, e) << at;
        for (const auto &item : expected.items()) expectAgree(actual[item.key()], item.value(), at + "." + item.key());
    } else if (expected.is_array()) {
        ASSERT_TRUE(actual.is_array()) << at;
        ASSERT_EQ(actual.size(), expected.size()) << at;
        // The path grows with the recursion, so a mismatch is reported as, say,
        // $.questions[1].facility.
        for (size_t i = 0; i < expected.size(); ++i) expectAgree(actual[i], expected[i], at + "[" + std::to_string(i) + "]");
    } else {
        EXPECT_EQ(actual, expected) << at;
    }
}

} // namespace

// Sixty papers of mixed ability (whole-bank papers, part papers with questions of another
// bank, one-question papers, unanswered and lower-case choices, papers still in progress) over
// a bank whose question 2 is keyed B where able candidates answer C.
TEST_F(ItemStatisticsStore, StatsJsonAgreesWithAnIndependentComputationBeforeAndAfterAKeyChange)
{
    const QStringList bank = importBank("Basic Science", "ABAAAA");
    const QStringList other = importBank("Civic Education", "AA");
    // A fixed seed with plain remainders gives the same choices on every platform; the standard
    // library's distributions may differ between implementations.
    std::mt19937 random(16);
    const auto choose = [&random](int question, double ability) -> QString {
        const double roll = double(random() % 1000) / 1000;
        if (roll < 0.05) return {};
        if (roll < 0.08) return QStringLiteral("a");
        // The rolls already used up by blank and lower-case answers come out of this range. At
        // ability .5 the limit is .55, so about 47 % of answers are known ones.
        const bool knows = roll < 0.15 + 0.8 * ability;
        // Question 2 is known by the abler half: a clear signal on thirty papers.
        if (question == 1) return ability > 0.45 ? QStringLiteral("C") : QStringLiteral("ABD").at(int(random() % 3));
        if (question == 5) return knows ? QStringLiteral("A") : QStringLiteral("B");
        return knows ? QStringLiteral("A") : QStringLiteral("BCD").at(int(random() % 3));
    };
    for (int i = 0; i < 60; ++i) {
        const double ability = i / 60.0;
        QList<std::pair<QString, QString>> rows;
        // Of every six papers, three hold the whole bank, one holds questions 1, 3 and 5 plus two
        // foreign ones, one holds question 5 alone, and one stays in progress. Question 2 is
        // therefore on 30 submitted papers, enough to be flagged.
        const int kind = i % 6;
        for (int q = 0; q < bank.size(); ++q)
            if (kind < 3 || (kind == 3 && q % 2 == 0) || (kind == 4 && q == i % bank.size()))
                rows.append({bank[q], choose(q, ability)});
        if (kind == 3)
            for (const QString &o : other) rows.append({o, choose(0, ability)});
        // This paper holds a question of the bank, so it would raise the session count from 50 to
        // 60 if papers in progress were counted.
        if (kind == 5) rows.append({bank[0], choose(0, ability)}); // stays in progress
        // Fresh ids can break ties differently from run to run, but both computations read the
        // same ids and must still agree.
        addPaper(QUuid::createUuid().toString(QUuid::WithoutBraces), rows, kind != 5);
    }

    const Json before = stats();
    expectAgree(before, reference());
    EXPECT_EQ(before["sessions"], 50);
    // The thirty whole-bank papers make this figure available.
    EXPECT_FALSE(before["kr20"].is_null());
    EXPECT_EQ(before["questions"][1]["flags"][0], "likely_wrong_key");

    const CliRun fixed = orvanectl({"bank", "set-key", m_bankId, "2", "C", "--db", m_temp.path()});
    ASSERT_EQ(fixed.code, 0) << fixed.err.toStdString();
    const Json after = stats();
    // The comparison is repeated on the re-scored database, so marks or totals left under the old
    // key would show up as a difference.
    expectAgree(after, reference());
    EXPECT_EQ(fixed.out.trimmed(), QStringLiteral("Question 2: answer key changed from B to C; %1 paper(s) re-scored.")
                                       .arg(after["questions"][1]["n"].get<int>()));
    EXPECT_EQ(after["questions"][1]["flags"], Json::array());
    // The abler papers nearly all chose C, while B was picked only by some of the weaker ones, so
    // the change gains more marks than it loses.
    EXPECT_GT(after["meanPercent"].get<double>(), before["meanPercent"].get<double>());
}

// set-key re-scores the completed papers holding the question and nothing else; the results
// sheet and the slip show the new scores; a refused change writes nothing.
TEST_F(ItemStatisticsStore, SetKeyRescoresExactlyTheAffectedPapers)
{
    const QStringList q = importBank("Mathematics", "AABAAAAAAA"); // question 3 should be C
    const QStringList other = importBank("English Studies", "AA");
    // `right` advances only on questions other than the third, because the test for i == 2 comes
    // first. With 7, the first seven of the other nine get A and the last two get D.
    const auto paper = [&q](const QString &third, int rightOfTheRest) {
        QList<std::pair<QString, QString>> rows;
        for (int i = 0, right = 0; i < q.size(); ++i)
            rows.append({q[i], i == 2 ? third : right++ < rightOfTheRest ? QStringLiteral("A") : QStringLiteral("D")});
        return rows;
    };
    addPaper("s-up", paper("C", 7));      // 7/10 (B2), then 8/10 (A1)
    addPaper("s-down", paper("B", 7));    // 8/10 (A1), then 7/10 (B2)
    addPaper("s-same", paper("D", 6));    // 6/10 either way, still re-scored
    addPaper("s-other", {{other[0], "A"}, {other[1], "B"}});
    addPaper("s-open", paper("C", 2), /*submit=*/false);
    // Its answer to question 3 is marked as already checked below, unlike the one in s-open, to
    // separate the two kinds of paper in progress.
    addPaper("s-checked", paper("C", 2), /*submit=*/false);
    // A stale score on a paper without the question shows any write that reaches too far.
    await(m_temp.database().run([](db::Connection &c) {
        // Submission gave this paper 1 (A right, B wrong). A re-score would bring it back to 1, so
        // finding 2 at the end shows it was left alone.
        c.execute("UPDATE exam_sessions SET correct_count = 2 WHERE id = 's-other'");
        // C is marked wrong here, as it would be under key B, so the key change has a stored mark
        // to turn round.
        c.execute("UPDATE session_answers SET is_checked = 1, is_correct = 0 WHERE session_id = 's-checked' AND order_index = 2");
    }));
    const auto score = [this](const char *id) {
        // A missing row or a NULL score becomes -1, which no expected score can match.
        return number(std::string("SELECT correct_count FROM exam_sessions WHERE id = '") + id + "'").value_or(-1);
    };
    const auto thirdMark = [this](const char *id) {
        return number(std::string("SELECT is_correct FROM session_answers WHERE order_index = 2 AND session_id = '") + id + "'");
    };
    ASSERT_EQ(score("s-up"), 7);
    ASSERT_EQ(score("s-down"), 8);

    // The numbers 11 and 0 lie just outside the bank's 1 to 10, covering both ends of the range.
    const struct {
        QStringList args;
        QString error;
    } refused[] = {
        {{"3", "E"}, "\"E\" is not an option of question 3; choose one of A, B, C, D."},
        {{"3", "B"}, "B is already the answer key of question 3."},
        {{"11", "C"}, "There is no question 11 in this bank; it has 10 questions."},
        {{"0", "C"}, "There is no question 0 in this bank; it has 10 questions."},
    };
    for (const auto &r : refused) {
        const CliRun run = orvanectl(QStringList{"bank", "set-key", m_bankId} + r.args + QStringList{"--db", m_temp.path()});
        EXPECT_EQ(run.code, 1);
        EXPECT_EQ(run.err.trimmed(), r.error);
    }
    EXPECT_EQ(orvanectl({"bank", "set-key", "no-such-bank", "1", "A", "--db", m_temp.path()}).err.trimmed(),
              "There is no question bank with the id \"no-such-bank\".");
    // Together with the B to C wording of the successful change below, this shows that the refused
    // attempts left both key and scores as they were.
    EXPECT_EQ(score("s-up"), 7);

    // The lower-case letter is deliberate: it must be accepted and stored as C.
    const CliRun run = orvanectl({"bank", "set-key", m_bankId, "3", "c", "--db", m_temp.path()});
    ASSERT_EQ(run.code, 0) << run.err.toStdString();
    // The three are s-up, s-down and s-same. The count covers papers re-scored, not scores that
    // moved, and leaves out both papers in progress.
    EXPECT_EQ(run.out.trimmed(), "Question 3: answer key changed from B to C; 3 paper(s) re-scored.");
    EXPECT_EQ(await(AdminRepository(m_temp.database()).getAnswerKey(m_bankId, 3)).key, "C");
    EXPECT_EQ(score("s-up"), 8);
    EXPECT_EQ(score("s-down"), 7);
    EXPECT_EQ(score("s-same"), 6);
    EXPECT_EQ(score("s-other"), 2);
    // Its answer C now matches the key, but a paper in progress has no total until it is
    // submitted.
    EXPECT_EQ(score("s-open"), 0);
    EXPECT_EQ(thirdMark("s-up"), 1);
    EXPECT_EQ(thirdMark("s-down"), 0);
    EXPECT_EQ(thirdMark("s-open"), std::nullopt) << "an unchecked answer of a paper in progress stays unmarked";
    EXPECT_EQ(thirdMark("s-checked"), 1);

    // A paper in progress scores the new key when submitted.
    await(ExamRepository(m_temp.database()).submitSession("s-open", {}, {}));
    // Two of the others plus question 3, which would have been wrong under the old key.
    EXPECT_EQ(score("s-open"), 3);

    const CliRun csv = orvanectl({"results", "csv", "--db", m_temp.path()});
    ASSERT_EQ(csv.code, 0) << csv.err.toStdString();
    const auto rowOf = [&csv](int correct, const char *percent, const char *grade) {
        return csv.out.contains(QStringLiteral("\"%1\",\"10\",\"%2\",\"%3\"").arg(correct).arg(QLatin1String(percent), QLatin1String(grade)));
    };
    EXPECT_TRUE(rowOf(8, "80.0", "A1")) << csv.out.toStdString();
    EXPECT_TRUE(rowOf(7, "70.0", "B2")) << csv.out.toStdString();
    // s-up stood at 70 % before the change, so an old score surviving in the sheet would give a
    // second match.
    EXPECT_EQ(csv.out.count("\"70.0\""), 1) << "s-down alone is at 70 %";

    const QString slip = m_temp.dirPath() + "/slip.pdf";
    const CliRun slipRun = orvanectl({"slip", "s-up", "-o", slip, "--db", m_temp.path()});
    ASSERT_EQ(slipRun.code, 0) << slipRun.err.toStdString();
    QProcess text;
    text.start("pdftotext", {"-layout", slip, "-"});
    // This also fails when pdftotext cannot be started, so the test needs that program installed.
    ASSERT_TRUE(text.waitForFinished(60000));
    // The layout option pads the text with spaces and line breaks; collapsing them lets "8 / 10"
    // match wherever it is printed.
    const QString slipText = QString::fromUtf8(text.readAllStandardOutput()).simplified();
    EXPECT_TRUE(slipText.contains("8 / 10")) << slipText.toStdString();
    EXPECT_TRUE(slipText.contains("80.0%")) << slipText.toStdString();
    EXPECT_TRUE(slipText.contains("A1")) << slipText.toStdString();
}
