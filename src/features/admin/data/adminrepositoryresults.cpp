#include "adminrepository.h"

#include "features/practice/data/sessionstatus.h"

namespace orvane {

namespace {
const QString guestCandidate = QStringLiteral("Guest Candidate");
} // namespace

QList<SessionResultRow> AdminRepository::readCompletedResults(db::Connection &c)
{
    auto st = c.prepare(
        "SELECT es.id, es.guest_name, su.id, su.display_name, su.username, su.class_level, "
        "es.exam_level_id, el.short_name, es.subject_name, es.year_label, es.practice_mode, "
        "es.correct_count, es.total_questions, es.elapsed_seconds, es.completed_at "
        "FROM exam_sessions es "
        "LEFT JOIN student_users su ON su.id = es.student_id "
        "LEFT JOIN exam_levels el ON el.id = es.exam_level_id "
        "WHERE es.status = ? ORDER BY es.completed_at DESC, es.updated_at DESC");
    st.bindAll(sessionstatus::completed);
    QList<SessionResultRow> rows;
    // Counting the whole table walks its smallest index: a cheap upper bound.
    rows.reserve(c.scalar<qint64>("SELECT COUNT(*) FROM exam_sessions").value_or(0));
    while (st.step()) {
        SessionResultRow row;
        row.sessionId = st.get<QString>(0);
        if (st.isNull(2)) { // a guest paper, or an account that no longer exists
            const QString guest = st.isNull(1) ? QString() : st.get<QString>(1).trimmed();
            row.candidateName = guest.isEmpty() ? guestCandidate : guest;
            row.username = QStringLiteral("guest");
            row.classLevel = QStringLiteral("Guest");
        } else {
            row.candidateName = st.get<QString>(3);
            row.username = st.get<QString>(4);
            row.classLevel = st.get<QString>(5);
        }
        row.examLevelId = st.get<QString>(6);
        row.examLevelName = st.isNull(7) ? row.examLevelId : st.get<QString>(7);
        row.subjectName = st.get<QString>(8);
        row.yearLabel = st.get<QString>(9);
        row.practiceMode = st.get<QString>(10);
        row.correctCount = st.get<int>(11);
        row.totalQuestions = st.get<int>(12);
        row.elapsedSeconds = st.get<int>(13);
        // Kept in UTC: the one conversion to local time happens where the time is shown.
        if (!st.isNull(14)) row.completedAt = QDateTime::fromSecsSinceEpoch(st.get<qint64>(14), Qt::UTC);
        rows.append(std::move(row));
    }
    return rows;
}

db::LiveQuery<QList<SessionResultRow>> *AdminRepository::watchCompletedResults(QObject *parent)
{
    return m_database.watch<QList<SessionResultRow>>(&AdminRepository::readCompletedResults, parent);
}

} // namespace orvane
