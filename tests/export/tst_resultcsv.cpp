// The class results CSV, byte for byte.

#include "support/testsupport.h"

#include "core/export/resultexporter.h"
#include "core/export/resultformat.h"

using namespace orvane;

namespace {

// Compares the CSV output with exact expected text at three levels: a single cell, a whole sheet,
// and the decimal formatting of the numbers in it. The sheet test depends on the rules the other
// two pin down.
TEST(ResultCsv, CellQuotingAndFormulaApostrophe)
{
    const struct {
        QString text;
        QString cell;
    } cases[] = {
        {"", R"x("")x"},
        {"Ada", R"x("Ada")x"},
        {"=SUM(A1)", R"x("'=SUM(A1)")x"},
        {"+1", R"x("'+1")x"},
        {"-5", R"x("'-5")x"},
        {"@x", R"x("'@x")x"},
        {"\tx", "\"'\tx\""},
        {"\rx", "\"'\rx\""},
        {"Ada \"Tolu\" Obi", R"x("Ada ""Tolu"" Obi")x"},
        {"=\"x\"", R"x("'=""x""")x"},
        {"a=b", R"x("a=b")x"},
        {"line\nbreak", "\"line\nbreak\""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ResultExporter::_csvCell(c.text), c.cell) << c.text.toStdString();
}

TEST(ResultCsv, SheetIsByteExact)
{
    // 754 seconds are 12.57 minutes, written as 12.6, and 7 of 10 gives 70.0.
    SessionResultRow timed{"s1", "=SUM(A1)", "ada", "JSS 3", "junior_waec", "Junior WAEC", "Mathematics", "2024",
                           "timedExam", 7, 10, 754, QDateTime(QDate(2026, 3, 1), QTime(9, 5))};
    // A total of zero must give 0.0 per cent, and a missing completion time an empty quoted cell.
    SessionResultRow study{"s2", "Guest Candidate", "guest", "Guest", "senior_waec", "senior_waec", "Civic \"Ed\"",
                           "2019", "untimedPractice", 0, 0, 0, std::nullopt};
    const QByteArray expected =
        "\"Candidate Name\",\"Username\",\"Class\",\"Exam Level\",\"Subject\",\"Year\",\"Mode\",\"Score\","
        "\"Total\",\"Percentage\",\"WAEC Grade\",\"BECE Remark\",\"Duration (min)\",\"Completed At\"\n"
        "\"'=SUM(A1)\",\"ada\",\"JSS 3\",\"Junior WAEC\",\"Mathematics\",\"2024\",\"Timed Exam\",\"7\",\"10\","
        "\"70.0\",\"B2\",\"Distinction\",\"12.6\",\"2026-03-01 09:05\"\n"
        "\"Guest Candidate\",\"guest\",\"Guest\",\"senior_waec\",\"Civic \"\"Ed\"\"\",\"2019\",\"Study Mode\","
        "\"0\",\"0\",\"0.0\",\"F9\",\"Fail\",\"0.0\",\"\"\n";
    EXPECT_EQ(ResultExporter::buildClassResultsCsv({timed, study}).toUtf8(), expected);
    // One newline means that an empty list still produces the header line.
    EXPECT_EQ(ResultExporter::buildClassResultsCsv({}).count(QLatin1Char('\n')), 1);
}

TEST(ResultCsv, DecimalsRoundHalfAwayFromZero)
{
    // 0.5, 2.25 and 66.5 are halves a double holds exactly; rounding to even would give 0, 2.2 and
    // 66 instead.
    const struct {
        double value;
        int places;
        const char *text;
    } cases[] = {{56.6666, 1, "56.7"}, {0.05, 1, "0.1"}, {753 / 60.0, 1, "12.6"}, {66.5, 0, "67"},
                 {0.5, 0, "1"},        {70.0, 1, "70.0"}, {0.0, 0, "0"},          {2.25, 1, "2.3"}};
    for (const auto &c : cases) EXPECT_EQ(resultformat::decimal(c.value, c.places), c.text) << c.value;
}

} // namespace
