#pragma once

#include "features/exam/data/examsessionbundle.h"

#include <QList>
#include <QString>

namespace orvane {

// How one topic (or section) of a paper went.
struct TopicPerformance {
    QString topic;
    int total = 0;
    int correct = 0;

    [[nodiscard]] double accuracyPercent() const { return total == 0 ? 0.0 : double(correct) / total * 100.0; }
    bool operator==(const TopicPerformance &) const = default;
};

enum class AnswerOutcome { Correct, Incorrect, Skipped };

// The outcome from the two option letters (exact case); the stored is_correct is not trusted.
[[nodiscard]] AnswerOutcome answerOutcome(const ExamQuestionItem &item);
// The topic, else the section, trimmed; a blank topic is no topic (it does not fall back).
[[nodiscard]] QString topicLabel(const db::Question &question);

// A loaded paper with its outcome counts and its topics, weakest first. Read-only.
struct ReviewReport {
    ExamSessionBundle bundle;
    QList<TopicPerformance> topics;
    int skippedCount = 0;
    int incorrectCount = 0;
    int flaggedCount = 0;

    [[nodiscard]] static ReviewReport build(const ExamSessionBundle &bundle);
    bool operator==(const ReviewReport &) const = default;
};

// "12m 05s".
[[nodiscard]] QString formatTimeUsed(int elapsedSeconds);

} // namespace orvane
