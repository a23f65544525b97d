#pragma once

#include "sessionresultrow.h"

#include <QList>
#include <QString>

namespace orvane {

// The summary figures of a list of results, all 0 without rows.
struct ResultFigures {
    int attempts = 0;
    double classAverage = 0;  // mean percentage
    double highestScore = 0;  // largest percentage
    double passRate = 0;      // share of rows at 50 % or more, × 100
    int distinctions = 0;     // rows at 70 % or more

    [[nodiscard]] static ResultFigures of(const QList<SessionResultRow> &rows);
    // The shown forms: "56.7%", "75.0%", "67%".
    [[nodiscard]] QString classAverageText() const;
    [[nodiscard]] QString highestScoreText() const;
    [[nodiscard]] QString passRateText() const;
};

} // namespace orvane
