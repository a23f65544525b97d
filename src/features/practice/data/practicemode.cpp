/*
 * Maps the practice modes to their stored ids and display texts and back. The two defaults differ:
 * a mode built without a value is timedExam, while fromId turns unknown or empty text into
 * untimedPractice, so an unreadable stored mode does not put a paper under the clock.
 */
#include "practicemode.h"

namespace orvane {

PracticeMode PracticeMode::fromId(const QString &id)
{
    return id == QLatin1String("timedExam") ? timedExam : untimedPractice;
}

const QList<PracticeMode> &PracticeMode::values()
{
    static const QList<PracticeMode> all{timedExam, untimedPractice};
    return all;
}

QString PracticeMode::id() const
{
    return m_value == timedExam ? QStringLiteral("timedExam") : QStringLiteral("untimedPractice");
}

QString PracticeMode::label() const
{
    return m_value == timedExam ? QStringLiteral("Timed Exam Mode") : QStringLiteral("Untimed Study Mode");
}

QString PracticeMode::description() const
{
    return m_value == timedExam
               ? QStringLiteral("Countdown timer, auto-submit on timeout, results after submission")
               : QStringLiteral("No countdown pressure, optional instant answer check & explanations");
}

} // namespace orvane
