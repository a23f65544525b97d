// The calculator's keys and number formatting.

#include "support/testsupport.h"

#include "features/exam/data/calculatorengine.h"

#include <limits>

using namespace orvane;

namespace {

// One sequence of keys on a fresh calculator, with the display and history expected after the last
// key.
struct KeyCase {
    const char *keys; // labels separated by spaces
    const char *display;
    const char *history;
};

class CalculatorKeys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(CalculatorKeys, ShowDisplayAndHistory)
{
    CalculatorEngine calculator;
    // Each label is pressed separately, so the number ten is written "1 0". The assertion stops at
    // a label the calculator does not know, before a wrong display can mislead.
    for (const QString &key : QString::fromUtf8(GetParam().keys).split(QLatin1Char(' '), Qt::SkipEmptyParts))
        ASSERT_TRUE(calculator.press(key)) << key.toStdString();
    EXPECT_EQ(calculator.display(), QString::fromUtf8(GetParam().display));
    EXPECT_EQ(calculator.history(), QString::fromUtf8(GetParam().history));
}

// Operators work from left to right without precedence: in 2 + 3 × 4 the × first completes 2 + 3 =
// 5, and = then gives 20, with only the last step in the history. Entry stops at 14 characters,
// the minus sign included, so a negative number has 13 digits. After a result, a digit starts a
// new number and ⌫ clears to 0. An error stays through + and =, but a digit or the point starts
// afresh.
INSTANTIATE_TEST_SUITE_P(
    Sequences, CalculatorKeys,
    ::testing::Values(KeyCase{"2 + 3 × 4 =", "20", "5 × 4 ="},
                      KeyCase{"1 ÷ 3 =", "0.3333333333", "1 ÷ 3 ="},
                      KeyCase{"2 ÷ 4 =", "0.5", "2 ÷ 4 ="},
                      KeyCase{"0 . 1 + 0 . 2 =", "0.3", "0.1 + 0.2 ="},
                      KeyCase{"1 0 − 2 5 =", "-15", "10 − 25 ="},
                      KeyCase{"7 ÷ 0 =", "Error", "7 ÷"},
                      KeyCase{"7 ÷ 0 +", "Error", ""},
                      KeyCase{"7 ÷ 0 = 3", "3", "7 ÷"},
                      KeyCase{"7 ÷ 0 = .", "0.", "7 ÷"},
                      KeyCase{"7 ÷ 0 = + =", "Error", "7 ÷"},
                      KeyCase{"1 2 3 4 5 6 7 8 9 0 1 2 3 4 5", "12345678901234", ""},
                      KeyCase{"1 ± 2 3 4 5 6 7 8 9 0 1 2 3 4", "-1234567890123", ""},
                      KeyCase{"1 . . 5 .", "1.5", ""},
                      KeyCase{". 5", "0.5", ""},
                      KeyCase{"0 0 7", "7", ""},
                      KeyCase{"5 + + +", "5", "5 +"},
                      KeyCase{"5 + − ×", "5", "5 ×"},
                      KeyCase{"2 √", "1.414213562", "√(2)"},
                      KeyCase{"9 ± √", "Error", ""},
                      KeyCase{"9 + 1 6 √ =", "13", "9 + 4 ="},
                      KeyCase{"2 + 3 = 7", "7", "2 + 3 ="},
                      KeyCase{"2 + 3 = ±", "-5", "2 + 3 ="},
                      KeyCase{"2 + 3 = ⌫", "0", "2 + 3 ="},
                      KeyCase{"0 ±", "0", ""},
                      KeyCase{"1 2 3 ⌫", "12", ""},
                      KeyCase{"5 ± ⌫", "0", ""},
                      KeyCase{"⌫ ⌫", "0", ""},
                      KeyCase{"2 + 3 C", "0", ""},
                      KeyCase{"9 9 9 9 9 9 × 1 0 0 0 0 0 0 =", "999999000000", "999999 × 1000000 ="},
                      KeyCase{"1 0 0 0 0 0 0 × 1 0 0 0 0 0 0 =", "1.000000000e+12", "1000000 × 1000000 ="}));

// An unknown label returns false and leaves the display alone. Multiplication is known only by its
// × label, and digits are accepted one at a time.
TEST(CalculatorEngine, IgnoresUnknownKeys)
{
    CalculatorEngine calculator;
    calculator.press("4");
    EXPECT_FALSE(calculator.press("*"));
    EXPECT_FALSE(calculator.press("12"));
    EXPECT_EQ(calculator.display(), "4");
}

TEST(CalculatorEngine, FormatsTenSignificantDigits)
{
    // Whole numbers below 1e12 are shown in full, even with twelve digits. Other values are
    // rounded to ten significant digits, so 9.99999999996 becomes 10. Once ten digits cannot reach
    // the decimal point, as with 12345678901.5, or the value is as small as 1e-7, an exponent is
    // used. Plain numbers lose trailing zeros, while those with an exponent keep nine decimals.
    // Negative zero loses its sign.
    const struct {
        double value;
        const char *text;
    } cases[] = {
        {0.0, "0"},
        {-0.0, "0"},
        {-42, "-42"},
        {999999999999.0, "999999999999"},
        {1e12, "1.000000000e+12"},
        {2.5, "2.5"},
        {1234567890.25, "1234567890"},
        {9.99999999996, "10"},
        {0.000001234567890, "0.00000123456789"},
        {1.23456789e-7, "1.234567890e-7"},
        // Exponents ending in 0 keep their digits: dropping that zero would show a value a
        // billion times too small or too large.
        {12345678901.5, "1.234567890e+10"},
        {1.5e-10, "1.500000000e-10"},
        {-2.5e20, "-2.500000000e+20"},
        {std::numeric_limits<double>::quiet_NaN(), "Error"},
        {std::numeric_limits<double>::infinity(), "Error"},
    };
    for (const auto &c : cases) EXPECT_EQ(CalculatorEngine::formatNumber(c.value), QString(c.text)) << c.value;
}

} // namespace
