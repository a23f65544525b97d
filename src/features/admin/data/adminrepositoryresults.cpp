#include "adminrepository.h"

#include "features/practice/data/sessionstatus.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <tuple>
#include <vector>

namespace orvane {

namespace {
const QString guestCandidate = QStringLiteral("Guest Candidate");

// Thousands of rows repeat a few hundred names and a dozen subjects: rows share one copy of
// each text instead of holding one allocation per cell.
class TextPool {
public:
    QString operator()(QString text)
    {
        const auto known = m_texts.constFind(text);
        if (known != m_texts.cend()) return *known;
        m_texts.insert(text);
        return text;
    }

private:
    QSet<QString> m_texts;
};
} // namespace

QList<SessionResultRow> AdminRepository::readCompletedResults(db::Connection &c)
{
    // Accounts and levels are few: read them once instead of joining them to every paper.
    struct Account {
        QString name;
        QString username;
        QString classLevel;
    };
    QHash<QString, Account> accounts;
    for (auto st = c.prepare("SELECT id, display_name, username, class_level FROM student_users"); st.step();)
        accounts.insert(st.get<QString>(0), {st.get<QString>(1), st.get<QString>(2), st.get<QString>(3)});
    QHash<QString, QString> levelNames;
    for (auto st = c.prepare("SELECT id, short_name FROM exam_levels"); st.step();)
        levelNames.insert(st.get<QString>(0), st.get<QString>(1));

    auto st = c.prepare("SELECT id, guest_name, student_id, exam_level_id, subject_name, year_label, practice_mode, "
                        "correct_count, total_questions, elapsed_seconds, completed_at, updated_at "
                        "FROM exam_sessions WHERE status = ? ORDER BY rowid DESC");
    st.bindAll(sessionstatus::completed);
    QList<SessionResultRow> rows;
    // Sorted here rather than by SQLite, whose sorter carries every column of every row and
    // spills to disk on large stores: newest completion first, then newest update. Papers are
    // stored as they start, so reading the newest first leaves little to reorder.
    struct SortKey {
        bool completed;
        qint64 completedAt;
        qint64 updatedAt;
        qsizetype row;
    };
    std::vector<SortKey> keys;
    // Counting the whole table walks its smallest index: a cheap upper bound.
    rows.reserve(c.scalar<qint64>("SELECT COUNT(*) FROM exam_sessions").value_or(0));
    TextPool pool;
    while (st.step()) {
        SessionResultRow row;
        row.sessionId = st.get<QString>(0);
        const auto account = st.isNull(2) ? accounts.cend() : accounts.constFind(st.get<QString>(2));
        if (account == accounts.cend()) { // a guest paper, or an account that no longer exists
            const QString guest = st.isNull(1) ? QString() : st.get<QString>(1).trimmed();
            row.candidateName = guest.isEmpty() ? guestCandidate : guest;
            row.username = QStringLiteral("guest");
            row.classLevel = QStringLiteral("Guest");
        } else {
            row.candidateName = account->name;
            row.username = account->username;
            row.classLevel = account->classLevel;
        }
        row.examLevelId = pool(st.get<QString>(3));
        row.examLevelName = levelNames.value(row.examLevelId, row.examLevelId);
        row.subjectName = pool(st.get<QString>(4));
        row.yearLabel = pool(st.get<QString>(5));
        row.practiceMode = pool(st.get<QString>(6));
        row.correctCount = st.get<int>(7);
        row.totalQuestions = st.get<int>(8);
        row.elapsedSeconds = st.get<int>(9);
        const bool completed = !st.isNull(10);
        const qint64 completedAt = completed ? st.get<qint64>(10) : 0;
        // Kept in UTC: the one conversion to local time happens where the time is shown.
        if (completed) row.completedAt = QDateTime::fromSecsSinceEpoch(completedAt, Qt::UTC);
        keys.push_back({completed, completedAt, st.get<qint64>(11), rows.size()});
        rows.append(std::move(row));
    }
    std::stable_sort(keys.begin(), keys.end(), [](const SortKey &a, const SortKey &b) {
        return std::tie(a.completed, a.completedAt, a.updatedAt) > std::tie(b.completed, b.completedAt, b.updatedAt);
    });
    // Each row moves to its place along the cycles of the order, without a second list.
    std::vector<qsizetype> place(keys.size());
    for (size_t i = 0; i < keys.size(); ++i) place[size_t(keys[i].row)] = qsizetype(i);
    for (qsizetype i = 0; i < rows.size(); ++i) {
        while (place[size_t(i)] != i) {
            const qsizetype to = place[size_t(i)];
            std::swap(rows[i], rows[to]);
            std::swap(place[size_t(i)], place[size_t(to)]);
        }
    }
    return rows;
}

db::LiveQuery<QList<SessionResultRow>> *AdminRepository::watchCompletedResults(QObject *parent)
{
    return m_database.watch<QList<SessionResultRow>>(&AdminRepository::readCompletedResults, parent);
}

} // namespace orvane
