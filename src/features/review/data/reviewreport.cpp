/*
 * Turns a loaded exam session into the figures a review shows. ReviewReport::build walks the
 * questions once, classifies each through answerOutcome, groups it under its topicLabel and
 * finally sorts the topics by accuracy. The correct total is not counted here; it stays in the
 * bundle's session.
 */
#include "reviewreport.h"

#include <algorithm>

namespace orvane {

AnswerOutcome answerOutcome(const ExamQuestionItem &item)
{
    const std::optional<QString> &selected = item.answer.selectedOption;
    // Only an unset option is skipped; an empty string would count as an answer.
    if (!selected) return AnswerOutcome::Skipped;
    return *selected == item.question.correctOption ? AnswerOutcome::Correct : AnswerOutcome::Incorrect;
}

QString topicLabel(const db::Question &question)
{
    if (question.topic) return question.topic->trimmed();
    return question.section.value_or(QString()).trimmed();
}

ReviewReport ReviewReport::build(const ExamSessionBundle &bundle)
{
    ReviewReport report;
    report.bundle = bundle;
    // Topics in order of first occurrence; the list stays small, so a linear lookup does.
    QList<TopicPerformance> topics;
    for (const ExamQuestionItem &item : bundle.items) {
        const AnswerOutcome outcome = answerOutcome(item);
        if (outcome == AnswerOutcome::Skipped)
            ++report.skippedCount;
        else if (outcome == AnswerOutcome::Incorrect)
            ++report.incorrectCount;
        const QString label = topicLabel(item.question);
        // Questions without a label still count in the totals above but appear under no topic.
        if (!label.isEmpty()) {
            auto it = std::find_if(topics.begin(), topics.end(),
                                   [&](const TopicPerformance &t) { return t.topic == label; });
            if (it == topics.end()) it = topics.insert(topics.end(), TopicPerformance{label, 0, 0});
            ++it->total;
            if (outcome == AnswerOutcome::Correct) ++it->correct;
        }
        if (item.answer.isFlagged) ++report.flaggedCount;
    }
    // Stable, so topics with equal accuracy stay in order of first occurrence.
    std::stable_sort(topics.begin(), topics.end(), [](const TopicPerformance &a, const TopicPerformance &b) {
        return a.accuracyPercent() < b.accuracyPercent();
    });
    report.topics = topics;
    return report;
}

QString formatTimeUsed(int elapsedSeconds)
{
    // A negative time shows as "0m 00s"; 725 gives "12m 05s".
    const int seconds = std::max(elapsedSeconds, 0);
    return QStringLiteral("%1m %2s").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

} // namespace orvane
