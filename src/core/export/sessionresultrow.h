#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace orvane {

// One completed paper as the class results read it: the session joined with its student
// account (or the guest values) and its exam level.
struct SessionResultRow {
    QString sessionId;
    QString candidateName;
    QString username;
    QString classLevel;
    QString examLevelId;
    QString examLevelName;
    QString subjectName;
    QString yearLabel;
    QString practiceMode;
    int correctCount = 0;
    int totalQuestions = 0;
    int elapsedSeconds = 0;
    std::optional<QDateTime> completedAt;

    bool operator==(const SessionResultRow &) const = default;
};

} // namespace orvane

// Every member moves by its bytes (implicitly shared texts, a date-time), so lists of
// thousands of rows grow and reorder with memmove instead of member-wise moves.
Q_DECLARE_TYPEINFO(orvane::SessionResultRow, Q_RELOCATABLE_TYPE);
