/*
 * Sums up a list of results in one pass and turns the figures into display text. The text methods
 * do the rounding, so the fields keep the values as computed.
 */
#include "resultfigures.h"

#include "core/constants/nigeriangrading.h"
#include "resultformat.h"

#include <algorithm>

namespace orvane {

ResultFigures ResultFigures::of(const QList<SessionResultRow> &rows)
{
    ResultFigures figures;
    // Without rows the divisions below would be by zero.
    if (rows.isEmpty()) return figures;
    double sum = 0;
    int passes = 0;
    for (const SessionResultRow &row : rows) {
        const double percent = NigerianGrading::percentage(row.correctCount, row.totalQuestions);
        sum += percent;
        figures.highestScore = std::max(figures.highestScore, percent);
        if (percent >= 50) ++passes;
        // Not an else: a row at 75 % counts both as a pass and as a distinction.
        if (percent >= 70) ++figures.distinctions;
    }
    figures.attempts = int(rows.size());
    figures.classAverage = sum / rows.size();
    // The cast keeps the fraction: 2 passes in 3 rows give 66.67, where integer division would
    // give 0.
    figures.passRate = double(passes) / rows.size() * 100.0;
    return figures;
}

QString ResultFigures::classAverageText() const { return resultformat::decimal(classAverage, 1) + u'%'; }
QString ResultFigures::highestScoreText() const { return resultformat::decimal(highestScore, 1) + u'%'; }
QString ResultFigures::passRateText() const { return resultformat::decimal(passRate, 0) + u'%'; }

} // namespace orvane
