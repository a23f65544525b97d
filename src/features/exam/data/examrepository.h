#pragma once

#include "core/database/database.h"
#include "core/database/tables.h"
#include "core/utils/clock.h"
#include "examsessionbundle.h"

#include <QFuture>

#include <optional>

namespace orvane {

// The store side of an exam attempt: loading a paper, recording each answer, flag and
// check as it happens, saving the running progress, and scoring the paper.
// Where a student is in a paper and how much time is used and left.
struct SessionPosition {
    int currentIndex = 0;
    int elapsedSeconds = 0;
    int remainingSeconds = 0;
};

class ExamRepository {
public:
    explicit ExamRepository(db::Database &database, const Clock &clock = systemClock())
        : m_database(database), m_clock(clock) {}

    // The paper in order, or nothing when no session has that id. Fails when an option
    // list on the paper cannot be decoded.
    QFuture<std::optional<ExamSessionBundle>> loadSession(const QString &sessionId);

    QFuture<void> saveSessionProgress(const QString &sessionId, const SessionPosition &at, int answeredCount);
    // resetCheck also clears is_checked and is_correct in the same update.
    QFuture<void> saveAnswerSelection(qint64 answerId, bool resetCheck, const QString &optionLetter);
    QFuture<void> toggleFlag(qint64 answerId, bool isFlagged);
    QFuture<void> markAnswerChecked(qint64 answerId, bool isCorrect);

    // Writes the answer rows as the student sees them (selection, its time, flag, check
    // state), in one transaction: puts back writes that failed earlier.
    QFuture<void> saveAnswerRows(const QString &sessionId, const QList<db::SessionAnswer> &answers);

    // In one transaction: writes unsavedAnswers as saveAnswerRows does, marks every answer
    // right or wrong, counts the score and completes the session. Answers the stored row.
    QFuture<db::ExamSession> submitSession(const QString &sessionId, const SessionPosition &at,
                                           const QList<db::SessionAnswer> &unsavedAnswers = {});

    // An options_json value as letter -> text in stored order; throws when it is not a JSON object.
    [[nodiscard]] static QList<std::pair<QString, QString>> decodeOptions(const QString &optionsJson);

private:
    db::Database &m_database;
    const Clock &m_clock;
};

} // namespace orvane
