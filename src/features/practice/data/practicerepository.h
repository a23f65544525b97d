#pragma once

#include "core/database/database.h"
#include "core/database/tables.h"
#include "core/utils/clock.h"
#include "core/utils/uniformrandom.h"
#include "examsessionrequest.h"
#include "subjectavailability.h"

#include <QFuture>

#include <optional>

namespace orvane {

// The student's side of the question store: what can be practised, and the one write that
// starts every exam (drawing a paper and storing it as a new session).
class PracticeRepository {
public:
    explicit PracticeRepository(db::Database &database, const Clock &clock = systemClock(),
                                UniformRandom &random = secureUniformRandom())
        : m_database(database), m_clock(clock), m_random(random) {}

    // Enabled levels by sort order.
    db::LiveQuery<QList<db::ExamLevel>> *watchEnabledExamLevels(QObject *parent = nullptr);
    // The level's active subjects, core first, then by name.
    db::LiveQuery<QList<db::Subject>> *watchActiveSubjects(const QString &examLevelId, QObject *parent = nullptr);
    // The level's banks that are not archived, newest year first.
    db::LiveQuery<QList<db::QuestionBank>> *watchBanksByExamLevel(const QString &examLevelId,
                                                                  QObject *parent = nullptr);
    // Live sum of question_count over the banks that are not archived (0 when none).
    db::LiveQuery<qint64> *watchTotalImportedQuestionsCount(QObject *parent = nullptr);
    // That student's sessions, most recently updated first.
    db::LiveQuery<QList<db::ExamSession>> *watchSessionsForStudent(const QString &studentId,
                                                                   QObject *parent = nullptr);

    // Each subject with its banks, sorted: subjects with questions first, then core subjects,
    // then by name in code-unit order.
    [[nodiscard]] static QList<SubjectAvailability> combineSubjectsAndBanks(const QList<db::Subject> &subjects,
                                                                            const QList<db::QuestionBank> &banks);

    // Draws the paper and stores it with one answer row per question, in one transaction.
    // Answers the new session id; fails with a UserError when no bank was chosen or the
    // chosen banks hold no questions.
    QFuture<QString> createExamSession(const ExamSessionRequest &request);

    // The paper drawn from questions (ordered by order index), in paper order. Without
    // shuffle: the first count questions. With shuffle: passage groups stay whole and in
    // order, spread deals the banks round-robin, and the paper is trimmed to exactly count.
    // count 0 (or at least the number of questions) keeps every question.
    [[nodiscard]] static QList<db::Question> selectQuestionsForSession(const QList<db::Question> &questions,
                                                                       bool spread, int count, bool shuffle,
                                                                       UniformRandom &random = secureUniformRandom());

    // Deletes the session; its answer rows go with it.
    QFuture<void> deleteSession(const QString &sessionId);

    // A deleted session as it was stored, kept so that the deletion can be undone.
    struct DiscardedSession {
        db::ExamSession session;
        QList<db::SessionAnswer> answers; // in id order
    };
    // Reads the session and its answers and deletes them, in one transaction. Answers what
    // was deleted, or nothing when there was no such session.
    QFuture<std::optional<DiscardedSession>> discardSession(const QString &sessionId);
    // Puts a discarded session and every answer back exactly as they were (ids included),
    // in one transaction; fails, writing nothing, if the session exists again meanwhile.
    QFuture<void> restoreSession(const DiscardedSession &discarded);

private:
    db::Database &m_database;
    const Clock &m_clock;
    UniformRandom &m_random;
};

} // namespace orvane
