#include "adminrepository.h"

#include "core/platform/processmemory.h"
#include "features/practice/data/sessionstatus.h"

#include <QHash>

#include <algorithm>
#include <tuple>
#include <vector>

namespace orvane {

namespace {
const QString guestCandidate = QStringLiteral("Guest Candidate");

// SQLite's bytes as a hash key: viewed for a lookup, copied to be kept.
QByteArray keyOf(std::string_view utf8) { return QByteArray::fromRawData(utf8.data(), qsizetype(utf8.size())); }
QByteArray copyOf(std::string_view utf8) { return QByteArray(utf8.data(), qsizetype(utf8.size())); }

// Thousands of rows repeat a few hundred names and a dozen subjects: rows share one copy of
// each text, found by SQLite's own bytes so that a repeated text is not converted again.
class TextPool {
public:
    QString operator()(std::string_view utf8)
    {
        const auto known = m_texts.constFind(keyOf(utf8));
        if (known != m_texts.cend()) return *known;
        const QString text = QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
        m_texts.insert(copyOf(utf8), text);
        return text;
    }

private:
    QHash<QByteArray, QString> m_texts;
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
    QHash<QByteArray, Account> accounts; // by the id's UTF-8 bytes, as the papers hold it
    for (auto st = c.prepare("SELECT id, display_name, username, class_level FROM student_users"); st.step();)
        accounts.insert(copyOf(st.utf8(0)), {st.get<QString>(1), st.get<QString>(2), st.get<QString>(3)});
    QHash<QByteArray, QString> levelNames;
    for (auto st = c.prepare("SELECT id, short_name FROM exam_levels"); st.step();)
        levelNames.insert(copyOf(st.utf8(0)), st.get<QString>(1));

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
    // An upper bound on the papers without counting them (which reads a whole index, 10 MB at
    // 200,000 papers): rowids are distinct and positive, so the largest bounds the count, and
    // gaps left by deleted papers only reserve some room. Past a million, where gaps could ask
    // for far too much, the count it is.
    qint64 papers = c.scalar<qint64>("SELECT max(rowid) FROM exam_sessions").value_or(0);
    if (papers > 1'000'000) papers = c.scalar<qint64>("SELECT COUNT(*) FROM exam_sessions").value_or(0);
    rows.reserve(papers);
    keys.reserve(size_t(papers));
    processmemory::adviseHugePages(rows.data(), size_t(rows.capacity()) * sizeof(SessionResultRow));
    TextPool pool;
    while (st.step()) {
        SessionResultRow row;
        const std::string_view id = st.utf8(0);
        row.sessionId = QString::fromUtf8(id.data(), qsizetype(id.size()));
        const auto account = st.isNull(2) ? accounts.cend() : accounts.constFind(keyOf(st.utf8(2)));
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
        row.examLevelId = pool(st.utf8(3));
        const auto levelName = levelNames.constFind(keyOf(st.utf8(3)));
        row.examLevelName = levelName == levelNames.cend() ? row.examLevelId : *levelName;
        row.subjectName = pool(st.utf8(4));
        row.yearLabel = pool(st.utf8(5));
        row.practiceMode = pool(st.utf8(6));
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
