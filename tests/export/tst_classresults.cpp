// Completed results from the store, and the filters, figures and summary over them.

#include "support/testsupport.h"

#include "core/export/resultexporter.h"
#include "core/export/resultfigures.h"
#include "core/export/resultformat.h"
#include "features/admin/data/adminrepository.h"
#include "features/admin/data/classresults.h"

#include <QTimeZone>

using namespace orvane;
using orvane::test::await;

namespace {

// Checks the path from stored exam sessions to what a results list shows. The fixture's tests
// write sessions to a temporary database and read them back through a live query, which joins each
// session to its account and level and follows later changes. The remaining tests use rows built
// by hand and need no database: they run the filters, work out figures from what is left, word the
// filter summary, and compare the CSV time column with the shared date formatter. Database tests
// must settle the live query after each write before they read its value.
class CompletedResultsTest : public ::testing::Test {
protected:
    // Seeds exactly one level and one account. The ids "senior_waec" and "u-deleted" used below
    // therefore match nothing, which is how the tests reach the fallbacks for a missing level and
    // a missing account.
    void SetUp() override
    {
        m_db.open(false);
        sql("INSERT INTO exam_levels (id, name, short_name, description, default_duration_minutes, sort_order) "
            "VALUES ('junior_waec', 'Junior WAEC (BECE)', 'Junior WAEC', 'd', 60, 1)");
        sql("INSERT INTO student_users (id, username, display_name, class_level, password_hash, created_at) "
            "VALUES ('u1', 'ada.obi', 'Ada Obi', 'JSS 2', 'h', 0)");
    }
    template <class... Args> void sql(const std::string &statement, const Args &...args)
    {
        // The lambda captures by copy, so the statement and its arguments belong to the task and
        // do not depend on the caller's references.
        await(m_db.database().run([=](db::Connection &c) { c.execute(statement, args...); }));
    }
    // Varies only the columns that decide the join, the filter and the order; the score (7 of 10)
    // and the elapsed time (754 seconds) are the same in every session. A null QVariant becomes an
    // empty optional, so the column is stored as NULL and not as an empty string or zero.
    void addSession(const QString &id, const QVariant &student, const QVariant &guest, const QString &status,
                    const QVariant &completedAt, qint64 updatedAt, const QString &level = "junior_waec")
    {
        sql("INSERT INTO exam_sessions (id, student_id, guest_name, exam_level_id, subject_id, subject_name, "
            "bank_ids_json, year_label, exam_look, practice_mode, status, total_questions, correct_count, "
            "elapsed_seconds, duration_seconds, remaining_seconds, started_at, completed_at, updated_at) "
            "VALUES (?, ?, ?, ?, 'maths', 'Mathematics', '[]', '2024', 'waec', 'timedExam', ?, 10, 7, 754, 0, 0, "
            "0, ?, ?)",
            id, student.isNull() ? std::optional<QString>() : std::optional<QString>(student.toString()),
            guest.isNull() ? std::optional<QString>() : std::optional<QString>(guest.toString()), level, status,
            completedAt.isNull() ? std::optional<qint64>() : std::optional<qint64>(completedAt.toLongLong()),
            updatedAt);
    }

    test::TempDatabase m_db;
};

TEST_F(CompletedResultsTest, JoinsOrdersAndFillsGuestRows)
{
    // The last two numbers are the completion time and the update time. Two sessions share
    // completion time 200, so only their update times, 1 and 5, can order them. The one without a
    // completion time has a later update time than both, which shows that the update time alone
    // does not decide the order.
    addSession("student", "u1", QVariant(), "completed", 100, 1);
    addSession("guest-ada", QVariant(), "  Ada  ", "completed", 200, 1);
    addSession("guest-blank", QVariant(), "   ", "completed", 200, 5, "senior_waec");
    addSession("gone-account", "u-deleted", QVariant(), "completed", QVariant(), 9);
    addSession("unfinished", "u1", QVariant(), "in_progress", QVariant(), 99);

    AdminRepository repository(m_db.database());
    std::unique_ptr<db::LiveQuery<QList<SessionResultRow>>> live(repository.watchCompletedResults());
    test::settle(m_db.database(), live.get());
    // A fatal check, because the next line dereferences the value.
    ASSERT_TRUE(live->value());
    const QList<SessionResultRow> rows = *live->value();

    QStringList seen;
    for (const SessionResultRow &r : rows)
        seen << QStringLiteral("%1|%2|%3|%4|%5").arg(r.sessionId, r.candidateName, r.username, r.classLevel,
                                                       r.examLevelName);
    // Newest completion comes first, ties go to the later update, and a missing completion time
    // sorts last. A guest name is trimmed, a blank one becomes "Guest Candidate", a session whose
    // account is gone is shown as a guest, and a level without a row shows its id. The unfinished
    // session is absent although it has the latest update time.
    EXPECT_EQ(seen, QStringList({"guest-blank|Guest Candidate|guest|Guest|senior_waec",
                                 "guest-ada|Ada|guest|Guest|Junior WAEC", "student|Ada Obi|ada.obi|JSS 2|Junior WAEC",
                                 "gone-account|Guest Candidate|guest|Guest|Junior WAEC"}));
    // Index 2 relies on the order checked just above.
    const SessionResultRow &student = rows[2];
    EXPECT_EQ(student.correctCount, 7);
    EXPECT_EQ(student.totalQuestions, 10);
    EXPECT_EQ(student.elapsedSeconds, 754);
    EXPECT_EQ(student.practiceMode, "timedExam");
    EXPECT_EQ(student.completedAt, QDateTime::fromSecsSinceEpoch(100));
    EXPECT_FALSE(rows[3].completedAt);

    // A submission shows up by itself; the chosen subject falls back once its last paper goes.
    sql("UPDATE exam_sessions SET status = 'completed', completed_at = 300, subject_name = 'English' "
        "WHERE id = 'unfinished'");
    test::settle(m_db.database(), live.get());
    // Completion time 300 is later than the 200 of the two guests, so the new submission leads the
    // list.
    EXPECT_EQ(live->value()->first().sessionId, "unfinished");
    EXPECT_EQ(classresults::subjectChoices(*live->value()), QStringList({"English", "Mathematics"}));
    sql("DELETE FROM exam_sessions WHERE id = 'unfinished'");
    test::settle(m_db.database(), live.get());
    const QStringList choices = classresults::subjectChoices(*live->value());
    // "all" is the filter value that leaves a field unrestricted. A chosen subject that is no
    // longer among the choices falls back to it, while one still present is kept.
    EXPECT_EQ(classresults::effectiveSubject("English", choices), "all");
    EXPECT_EQ(classresults::effectiveSubject("Mathematics", choices), "Mathematics");
}

// With the default total of 100 the correct count is also the percentage. The session id repeats
// the name, so a filtered list can be compared by name.
SessionResultRow row(const QString &name, const QString &user, const QString &cls, const QString &level,
                     const QString &subject, int correct, int total = 100)
{
    SessionResultRow r;
    r.sessionId = name;
    r.candidateName = name;
    r.username = user;
    r.classLevel = cls;
    r.examLevelId = level;
    r.subjectName = subject;
    r.correctCount = correct;
    r.totalQuestions = total;
    return r;
}

TEST(ClassResults, FiltersChoicesAndFigures)
{
    // The last row has a total of zero, so its percentage must come out as 0 without a division.
    // "english" and "English" differ only in case.
    const QList<SessionResultRow> rows{
        row("Ada", "ada.obi", "JSS 2", "junior_waec", "Mathematics", 40),
        row("Guest Candidate", "guest", "Guest", "junior_waec", "english", 55),
        row("Bola", "bola", "SSS 3", "senior_waec", "English", 75),
        row("Chi", "chi", "JSS 3", "junior_waec", "Mathematics", 0, 0),
    };
    // Choices are distinct and sorted by case, capitals first, so the two spellings stay separate.
    EXPECT_EQ(classresults::subjectChoices(rows), QStringList({"English", "Mathematics", "english"}));

    const struct {
        const char *name;
        classresults::Filters filters;
        QStringList ids;
        int attempts;
        const char *average, *highest, *pass;
        int distinctions;
    } cases[] = {
        {"all", {}, {"Ada", "Guest Candidate", "Bola", "Chi"}, 4, "42.5%", "75.0%", "50%", 1},
        {"guest class", {"all", "Guest", "all", ""}, {"Guest Candidate"}, 1, "55.0%", "55.0%", "100%", 0},
        {"class text search", {"all", "all", "all", "  jss 2 "}, {"Ada"}, 1, "40.0%", "40.0%", "0%", 0},
        {"part of a username", {"all", "all", "all", "OBI"}, {"Ada"}, 1, "40.0%", "40.0%", "0%", 0},
        {"level and subject", {"junior_waec", "all", "Mathematics", ""}, {"Ada", "Chi"}, 2, "20.0%", "40.0%", "0%", 0},
        {"nothing matches", {"senior_waec", "JSS 1", "all", ""}, {}, 0, "0.0%", "0.0%", "0%", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QList<SessionResultRow> shown = classresults::filter(rows, c.filters);
        QStringList ids;
        for (const SessionResultRow &r : shown) ids << r.sessionId;
        EXPECT_EQ(ids, c.ids);
        const ResultFigures figures = ResultFigures::of(shown);
        EXPECT_EQ(figures.attempts, c.attempts);
        EXPECT_EQ(figures.classAverageText(), c.average);
        EXPECT_EQ(figures.highestScoreText(), c.highest);
        EXPECT_EQ(figures.passRateText(), c.pass);
        EXPECT_EQ(figures.distinctions, c.distinctions);
    }

    // 40 %, 55 % and 75 %.
    const ResultFigures three = ResultFigures::of(rows.mid(0, 3));
    // 170 / 3 is 56.67, shown with one decimal, and two passes of three are 66.67%, shown with
    // none.
    EXPECT_EQ(three.classAverageText(), "56.7%");
    EXPECT_EQ(three.passRateText(), "67%");
}

TEST(ClassResults, FilterSummary)
{
    db::ExamLevel junior;
    junior.id = "junior_waec";
    junior.shortName = "Junior WAEC";
    const QList<db::ExamLevel> levels{junior};
    // A known level is shown by its short name and an unknown one by its id. Fields left at "all"
    // and a blank search add no part, the search text is trimmed and quoted, and with no part left
    // the summary reads "All Levels".
    const struct {
        classresults::Filters filters;
        const char *summary;
    } cases[] = {
        {{}, "All Levels"},
        {{"junior_waec", "JSS 3", "all", " ada "}, "Level: Junior WAEC | Class: JSS 3 | Search: \"ada\""},
        {{"gone_level", "all", "Mathematics", "   "}, "Level: gone_level | Subject: Mathematics"},
    };
    for (const auto &c : cases) EXPECT_EQ(classresults::filterSummary(c.filters, levels), c.summary);
}

} // namespace

// The sheet writes each completion time in local time by the zone's offset; it must agree with
// the zone conversion and locale pattern of the screens at every instant, the zone's own
// transitions included (run under a zone with daylight saving to see those).
TEST(ClassResults, CsvTimesAreTheLocalTimesOfTheScreens)
{
    const QTimeZone zone = QTimeZone::systemTimeZone();
    QList<qint64> instants;
    // The step is 44434 seconds, a little over twelve hours, so the time of day drifts from one
    // sample to the next across 400 days on either side.
    for (qint64 t = 1735689600 - 86400 * 400; t < 1735689600 + 86400 * 400; t += 86400 / 2 + 1234) instants << t;
    QDateTime at = QDateTime::fromSecsSinceEpoch(1600000000, Qt::UTC);
    for (int i = 0; i < 8; ++i) {
        const QTimeZone::OffsetData next = zone.nextTransition(at);
        // A zone with no further transition returns an invalid one, and the regular samples then
        // have to do.
        if (!next.atUtc.isValid()) break;
        at = next.atUtc;
        // Samples the seconds on both sides of the change and up to an hour around it, where an
        // offset taken for the wrong side would show.
        for (qint64 d : {-3601, -1, 0, 1, 1800, 3600}) instants << at.toSecsSinceEpoch() + d;
    }
    QList<SessionResultRow> rows;
    QStringList expected;
    for (qint64 t : instants) {
        SessionResultRow r;
        // Rows read from the store hold UTC times; other callers hand in local ones.
        r.completedAt = rows.size() % 2 ? QDateTime::fromSecsSinceEpoch(t, Qt::UTC) : QDateTime::fromSecsSinceEpoch(t);
        expected << QStringLiteral("\"%1\"").arg(resultformat::dateTime(*r.completedAt, QStringLiteral("yyyy-MM-dd HH:mm")));
        rows << r;
    }
    QStringList written;
    // Drops the header line and keeps the text after the last comma. That is the whole time cell,
    // because it is the last column and its pattern holds no comma.
    for (const QString &line : ResultExporter::buildClassResultsCsv(rows).split(u'\n', Qt::SkipEmptyParts).mid(1))
        written << line.section(u',', -1);
    EXPECT_EQ(written, expected);
}
