#pragma once

#include "examlook.h"
#include "practicemode.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace orvane {

// What the practice setup asks createExamSession for.
struct ExamSessionRequest {
    bool mixYears = false;          // "Random Mix" chosen, or more than one year picked
    QStringList bankIds;            // the chosen banks, in the order chosen
    int durationMinutes = 0;        // timed mode only
    QString examLevelId;
    ExamLook look = ExamLook::waec;
    std::optional<QString> guestName; // none for a signed-in student
    bool instantFeedback = false;
    PracticeMode mode = PracticeMode::timedExam;
    int questionCount = 0;          // 0: every question of the chosen banks
    bool shuffle = false;
    std::optional<QString> studentId; // none for a guest
    QString subjectId;
    QString subjectName;
    QString yearLabel;
};

} // namespace orvane
