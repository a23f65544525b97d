// The review report: outcomes, topic labels, the weakest-first order, and the kept result.

#include "support/fakeclock.h"
#include "support/testsupport.h"

#include "features/review/data/reviewreportprovider.h"

using namespace orvane;
using orvane::test::await;

namespace {

// The cases below fill this by position, so the order of the fields matters: topic, section,
// correct letter, chosen letter, flag. Empty braces in an optional field mean no value, not an
// empty string.
struct Q {
    std::optional<QString> topic;
    std::optional<QString> section;
    QString correct;
    std::optional<QString> selected;
    bool flagged = false;
};

// Fills in the parts the report is built from and leaves the session at its defaults, so the
// counts can come from the questions alone. Each answer is stored as correct, so a report that
// trusted that mark instead of comparing the letters would miss the wrong picks.
ExamSessionBundle paper(const QList<Q> &questions)
{
    ExamSessionBundle bundle;
    int i = 0;
    for (const Q &q : questions) {
        ExamQuestionItem item;
        item.question.topic = q.topic;
        item.question.section = q.section;
        item.question.correctOption = q.correct;
        item.answer.orderIndex = i++;
        item.answer.selectedOption = q.selected;
        item.answer.isFlagged = q.flagged;
        item.answer.isCorrect = true; // never consulted
        bundle.items.append(item);
    }
    return bundle;
}

// Keeps the report's order, so one comparison covers grouping, figures and sorting.
QStringList labels(const ReviewReport &r)
{
    QStringList out;
    for (const TopicPerformance &t : r.topics)
        out << QStringLiteral("%1 %2/%3").arg(t.topic).arg(t.correct).arg(t.total);
    return out;
}

TEST(ReviewReport, CountsOutcomesAndGroupsTopics)
{
    // In the last case A and C both stand at 2/5, 40%, and B at 3/4, 75%, so A keeps its place
    // before C and B comes last. The blank topic in the second case still counts as an incorrect
    // answer, but adds nothing to Comprehension.
    const struct {
        const char *name;
        QList<Q> questions;
        int skipped, incorrect, flagged;
        QStringList topics;
    } cases[] = {
        {"all unanswered keeps first-occurrence order",
         {{"Algebra", {}, "A", {}}, {"Geometry", {}, "B", {}}, {"Algebra", {}, "C", {}}},
         3, 0, 0, {"Algebra 0/2", "Geometry 0/1"}},
        {"null topic falls back to section; blank topic is no topic",
         {{{}, "Comprehension", "A", "A"}, {"   ", "Comprehension", "A", "B"}},
         0, 1, 0, {"Comprehension 1/1"}},
        {"trimmed and case-sensitive labels",
         {{"Algebra ", {}, "A", "A"}, {"Algebra", {}, "A", "B"}, {"algebra", {}, "A", "A"}},
         0, 1, 0, {"Algebra 1/2", "algebra 1/1"}},
        {"lower-case letter against upper-case answer is incorrect", {{"T", {}, "B", "b"}}, 0, 1, 0, {"T 0/1"}},
        {"flagged correct answer", {{"T", {}, "C", "C", true}, {"T", {}, "C", {}, true}}, 1, 0, 2, {"T 1/2"}},
        {"no labels at all", {{{}, {}, "A", "A"}, {{}, "  ", "A", "B"}}, 0, 1, 0, {}},
        {"weakest first, stable among equals",
         {{"A", {}, "A", "A"}, {"A", {}, "A", "A"}, {"A", {}, "A", {}}, {"A", {}, "A", {}}, {"A", {}, "A", {}},
          {"B", {}, "A", "A"}, {"B", {}, "A", "A"}, {"B", {}, "A", "A"}, {"B", {}, "A", "B"},
          {"C", {}, "A", "A"}, {"C", {}, "A", "A"}, {"C", {}, "A", {}}, {"C", {}, "A", {}}, {"C", {}, "A", "B"}},
         5, 2, 0, {"A 2/5", "C 2/5", "B 3/4"}},
    };
    for (const auto &c : cases) {
        // Names the case in a failure message, since the loop shares its check lines.
        SCOPED_TRACE(c.name);
        const ReviewReport report = ReviewReport::build(paper(c.questions));
        EXPECT_EQ(report.skippedCount, c.skipped);
        EXPECT_EQ(report.incorrectCount, c.incorrect);
        EXPECT_EQ(report.flaggedCount, c.flagged);
        EXPECT_EQ(labels(report), c.topics);
    }
}

// The total comes before the correct count, so {"T", 4, 3} is 3 of 4. A topic with no questions
// gives 0 instead of dividing by zero. 725 seconds are 12 * 60 + 5, and the seconds keep two
// digits.
TEST(ReviewReport, AccuracyAndTimeUsed)
{
    EXPECT_DOUBLE_EQ((TopicPerformance{"T", 4, 3}.accuracyPercent()), 75.0);
    EXPECT_DOUBLE_EQ((TopicPerformance{"T", 0, 0}.accuracyPercent()), 0.0);
    EXPECT_EQ(formatTimeUsed(725), "12m 05s");
    EXPECT_EQ(formatTimeUsed(59), "0m 59s");
    EXPECT_EQ(formatTimeUsed(0), "0m 00s");
}

// Gives each test a fresh database with one unanswered question in a running paper. The tests then
// change it with SQL behind the provider's back, which shows whether a report was read again or
// kept.
class ReviewReportProviderTest : public ::testing::Test {
protected:
    // The rows go in from the bank down to the answer, so each one refers to rows that already
    // exist.
    void SetUp() override
    {
        m_db.open(false);
        sql("INSERT INTO question_banks (id, subject_id, exam_level_id, class_level, year, title, "
            "duration_minutes, source_file_name, question_count, imported_at) VALUES "
            "('b1', 'maths', 'junior_waec', 'JSS 3', 2024, 'T', 30, 'f.json', 1, 0)");
        sql("INSERT INTO questions (id, bank_id, external_id, order_index, question_text, options_json, "
            "correct_option, topic) VALUES ('q1', 'b1', 'x', 0, 'Text', '{\"A\":\"a\",\"B\":\"b\"}', 'A', 'Sets')");
        sql("INSERT INTO exam_sessions (id, exam_level_id, subject_id, subject_name, bank_ids_json, year_label, "
            "exam_look, practice_mode, status, total_questions, duration_seconds, remaining_seconds, started_at, "
            "updated_at) VALUES ('s1', 'junior_waec', 'maths', 'Mathematics', '[\"b1\"]', '2024', 'waec', "
            "'timedExam', 'in_progress', 1, 0, 0, 0, 0)");
        sql("INSERT INTO session_answers (session_id, question_id, order_index) VALUES ('s1', 'q1', 0)");
    }
    template <class... Args> void sql(const std::string &statement, const Args &...args)
    {
        // The job takes copies of the statement and its arguments, and waiting for it means the
        // change is in place before the next line asks for a report.
        await(m_db.database().run([=](db::Connection &c) { c.execute(statement, args...); }));
    }

    // The repository in each test refers to the database and the clock, and as a local it is gone
    // before they are.
    test::TempDatabase m_db;
    test::FakeClock m_clock;
};

TEST_F(ReviewReportProviderTest, KeepsACompletedReportButNotOneMadeBeforeSubmission)
{
    ExamRepository repository(m_db.database(), m_clock);
    ReviewReportProvider provider(repository);
    // An unknown session is an empty result, not an exception.
    EXPECT_FALSE(await(provider.report("missing")));

    auto first = await(provider.report("s1"));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->skippedCount, 1);

    sql("UPDATE session_answers SET selected_option = 'A'");
    sql("UPDATE exam_sessions SET status = 'completed', correct_count = 1");
    // The first report was made while the paper was running, so it must not be reused here.
    // Otherwise the skipped count would still be 1.
    auto completed = await(provider.report("s1"));
    ASSERT_TRUE(completed);
    EXPECT_EQ(completed->bundle.session.status, "completed");
    EXPECT_EQ(completed->skippedCount, 0);

    // Kept from now on: a later write is not followed until invalidated.
    sql("UPDATE session_answers SET selected_option = NULL");
    EXPECT_EQ(await(provider.report("s1"))->skippedCount, 0);
    provider.invalidate("s1");
    EXPECT_EQ(await(provider.report("s1"))->skippedCount, 1);
}

// An array where the options should be an object makes the read throw. Repairing the row is not
// enough: the second request throws too, and the report is read again after invalidate.
TEST_F(ReviewReportProviderTest, KeepsAFailureUntilInvalidated)
{
    ExamRepository repository(m_db.database(), m_clock);
    ReviewReportProvider provider(repository);
    sql("UPDATE questions SET options_json = '[\"A\"]'");
    EXPECT_ANY_THROW(await(provider.report("s1")));
    sql("UPDATE questions SET options_json = '{\"A\":\"a\"}'");
    EXPECT_ANY_THROW(await(provider.report("s1")));
    provider.invalidate("s1");
    EXPECT_TRUE(await(provider.report("s1")));
}

} // namespace
