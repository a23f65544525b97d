#pragma once

#include <QRgb>
#include <QString>

namespace orvane {

// One grade of the nine-point West African scale, with the wording for senior and
// junior (BECE) papers and the badge colours.
struct NigerianGrade {
    QString code;
    QString remark;
    QString beceRemark;
    // Plain ARGB values: the data layer needs no Qt Gui; screens and documents make QColors.
    QRgb color;
    QRgb backgroundColor;

    // "Distinction (A1)" for a junior paper, "A1 — Excellent" otherwise.
    [[nodiscard]] QString displayFor(bool isJunior) const;
    bool operator==(const NigerianGrade &other) const { return code == other.code; }
};

namespace NigerianGrading {
// The grade of a percentage, clamped to 0..100 first.
NigerianGrade gradeForPercentage(double percentage);
// correct ÷ total × 100; 0 for a paper with no questions.
double percentage(int correct, int total);
} // namespace NigerianGrading

using NigerianGrading::gradeForPercentage;

} // namespace orvane
