/*
 * Turns marks into a percentage, the percentage into a grade, and the grade into display text.
 * Grades come from a table of lower bounds, with F9 for whatever falls below the last one.
 */
#include "nigeriangrading.h"

#include <algorithm>
#include <array>

namespace orvane {

QString NigerianGrade::displayFor(bool isJunior) const
{
    // C4 reads "Credit (C4)" for a junior paper and "C4 — Credit" otherwise.
    if (isJunior) return beceRemark + QStringLiteral(" (") + code + QLatin1Char(')');
    return code + QString::fromUtf8(" \u2014 ") + remark;
}

namespace NigerianGrading {

namespace {
struct Band {
    double atLeast;
    NigerianGrade grade;
};
} // namespace

NigerianGrade gradeForPercentage(double percentage)
{
    constexpr QRgb green = 0xFF15803D, greenBg = 0xFFDCFCE7;
    constexpr QRgb blue = 0xFF0369A1, blueBg = 0xFFE0F2FE;
    constexpr QRgb amber = 0xFFB45309, amberBg = 0xFFFEF3C7;
    static const std::array<Band, 8> bands{{
        {75, {"A1", "Excellent", "Distinction", green, greenBg}},
        {70, {"B2", "Very Good", "Distinction", green, greenBg}},
        {65, {"B3", "Good", "Credit", blue, blueBg}},
        {60, {"C4", "Credit", "Credit", blue, blueBg}},
        {55, {"C5", "Credit", "Credit", blue, blueBg}},
        {50, {"C6", "Credit", "Credit", blue, blueBg}},
        {45, {"D7", "Pass", "Pass", amber, amberBg}},
        {40, {"E8", "Pass", "Pass", amber, amberBg}},
    }};
    // NaN compares false everywhere and ends up as F9, like 0.
    const double value = std::clamp(percentage, 0.0, 100.0);
    // Bands must stay in descending order, because the first bound reached wins. Nothing is
    // rounded: 69.9 misses 70 and gets B3, and 39.9 gets F9.
    for (const auto &band : bands)
        if (value >= band.atLeast) return band.grade;
    return {"F9", "Fail", "Fail", 0xFFB91C1C, 0xFFFEE2E2};
}

double percentage(int correct, int total)
{
    // The casts avoid integer division, which would turn 3 of 4 into 0 instead of 75.
    return total == 0 ? 0.0 : double(correct) / double(total) * 100.0;
}

} // namespace NigerianGrading
} // namespace orvane
