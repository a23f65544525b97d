/*
 * Pins the percentage-to-grade table at its edges, the percentage helper on small papers, and the
 * text and colours a grade carries. The second test sends raw marks through the helper before
 * grading; the others grade percentages directly.
 */
#include "core/constants/nigeriangrading.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace orvane;

TEST(Grading, Bounds)
{
    // Lower bounds are inclusive and nothing is rounded up: 75 is A1, 74.99 is B2. Values above
    // 100 stay A1; negative ones and NaN, which compares false with any bound, end at F9.
    const std::vector<std::pair<double, const char *>> cases{
        {100, "A1"}, {75, "A1"}, {74.99, "B2"}, {70, "B2"}, {69.9, "B3"}, {65, "B3"}, {60, "C4"},
        {55, "C5"},  {50, "C6"}, {49.99, "D7"}, {45, "D7"}, {40, "E8"},   {39.99, "F9"}, {0, "F9"},
        {150, "A1"}, {-5, "F9"}, {std::nan(""), "F9"},
    };
    for (const auto &[percent, code] : cases)
        EXPECT_EQ(gradeForPercentage(percent).code, QString::fromLatin1(code)) << percent;
}

TEST(Grading, PercentageOfAPaper)
{
    EXPECT_EQ(NigerianGrading::percentage(0, 0), 0.0);
    EXPECT_EQ(gradeForPercentage(NigerianGrading::percentage(0, 0)).code, "F9");
    // 1 of 3 is about 33.3, below the 40 where E8 starts; 3 of 4 is exactly 75, the lowest A1.
    EXPECT_EQ(gradeForPercentage(NigerianGrading::percentage(1, 3)).code, "F9");
    EXPECT_EQ(gradeForPercentage(NigerianGrading::percentage(3, 4)).code, "A1");
}

TEST(Grading, DisplayAndColours)
{
    const NigerianGrade c5 = gradeForPercentage(57);
    EXPECT_EQ(c5.displayFor(true), "Credit (C5)");
    EXPECT_EQ(c5.displayFor(false), QString::fromUtf8("C5 \u2014 Credit"));
    const NigerianGrade f9 = gradeForPercentage(10);
    EXPECT_EQ(f9.displayFor(true), "Fail (F9)");
    EXPECT_EQ(f9.displayFor(false), QString::fromUtf8("F9 \u2014 Fail"));
    EXPECT_EQ(gradeForPercentage(72).beceRemark, "Distinction");
    EXPECT_EQ(gradeForPercentage(66).remark, "Good");

    // Four colour bands: distinction, credit, pass, fail.
    EXPECT_EQ(gradeForPercentage(80).color, QRgb(0xFF15803D));
    EXPECT_EQ(gradeForPercentage(60).backgroundColor, QRgb(0xFFE0F2FE));
    EXPECT_EQ(gradeForPercentage(41).color, QRgb(0xFFB45309));
    EXPECT_EQ(f9.color, QRgb(0xFFB91C1C));
    EXPECT_EQ(f9.backgroundColor, QRgb(0xFFFEE2E2));
}
