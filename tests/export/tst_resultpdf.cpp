// The PDF documents, read back from outside with poppler's pdftotext and pdfinfo.

#include "support/testsupport.h"

#include "core/export/resultexporter.h"
#include "features/review/data/reviewreport.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace orvane;
using orvane::test::await;

namespace {

// Writes the PDF to a temporary file and runs a poppler tool on it.
QString poppler(const QByteArray &pdf, const QString &tool, const QStringList &extra = {})
{
    // The directory and the file in it are removed when this goes out of scope, which is after the
    // tool has finished.
    QTemporaryDir dir;
    const QString path = dir.filePath("doc.pdf");
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(pdf);
    // Closing flushes the buffered bytes, so the tool reads a complete document.
    file.close();
    QProcess process;
    QStringList args = extra;
    args << path;
    // Without "-" pdftotext writes to a file next to its input, and standard output would be
    // empty.
    if (tool == "pdftotext") args << "-";
    process.start(tool, args);
    // If the tool is missing or takes over a minute this records a failure and carries on, so the
    // caller's own checks then fail on the output as well.
    EXPECT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Runs of white space, line breaks included, become single spaces. Expected phrases can therefore
// span table columns and neighbouring lines, such as "Candidate Class Subject".
QString text(const QByteArray &pdf) { return poppler(pdf, "pdftotext", {"-layout"}).simplified(); }

// The total is 100, so the correct count is the percentage. The level serves as both id and name,
// and the fixed completion time is what lets a test expect "01/03/26".
SessionResultRow row(const QString &name, int correct, const QString &level = "senior_waec")
{
    SessionResultRow r;
    r.sessionId = name;
    r.candidateName = name;
    r.username = name.toLower();
    r.classLevel = "SSS 3";
    r.examLevelId = level;
    r.examLevelName = level;
    r.subjectName = "Mathematics";
    r.yearLabel = "2024";
    r.practiceMode = "timedExam";
    r.correctCount = correct;
    r.totalQuestions = 100;
    r.completedAt = QDateTime(QDate(2026, 3, 1), QTime(9, 5));
    return r;
}

// Encodes a small plain image in memory, to give the branding a logo that really decodes. The
// buffer writes straight into the returned array.
QByteArray png()
{
    QImage image(80, 40, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

TEST(ResultPdf, ClassSheetShowsFiguresRowsAndInformation)
{
    const SchoolBranding branding{"Kings College Lagos", "Labor omnia vincit", png()};
    // The marks 40, 55 and 75 add up to 170, an average of 56.7%, and two of the three reach 50, a
    // pass rate of 67%. Each mark also falls in a different band: Pass, Credit and Distinction.
    const QByteArray pdf = await(ResultExporter::buildClassResultsPdf(
        branding, "All Levels | Class: SSS 3", {row("Ada", 40), row("Bola", 55), row("Chi", 75, "junior_waec")}));
    const QString shown = text(pdf);
    for (const char *expected :
         {"Kings College Lagos", "Labor omnia vincit", "Class CBT Results Sheet", "All Levels | Class: SSS 3 | Generated:",
          "Attempts", "56.7%", "Class Average", "75.0%", "Highest Score", "67%", "Pass Rate (>=50%)",
          "Distinctions (>=70%)", "40/100", "40.0%", "E8", "Pass", "C5", "Credit", "Distinction", "01/03/26", "Page 1 of 1",
          "Generated offline by Orvane"})
        EXPECT_TRUE(shown.contains(QString::fromUtf8(expected))) << expected;
    EXPECT_FALSE(shown.contains("No completed exam attempts"));

    // This output keeps its line breaks, so the patterns allow for the padding after each label,
    // and the closing newline proves that nothing follows the value.
    const QString info = poppler(pdf, "pdfinfo");
    EXPECT_TRUE(info.contains(QRegularExpression("Title:\\s+Kings College Lagos - Class CBT Results Sheet\n")));
    EXPECT_TRUE(info.contains(QRegularExpression("Author:\\s+Kings College Lagos\n")));
    EXPECT_TRUE(info.contains(QRegularExpression("Creator:\\s+Orvane Offline Platform\n")));
    // The creation date changes with each run, so only its presence is checked.
    EXPECT_TRUE(info.contains(QRegularExpression("CreationDate:\\s+\\S")));
    EXPECT_TRUE(info.contains(QRegularExpression("Page size:\\s+595 x 842 pts \\(A4\\)")));
    // An embedded subset's font name usually carries a prefix and a style, hence the search for
    // part of the name.
    EXPECT_TRUE(poppler(pdf, "pdffonts").contains("NotoSans"));
}

TEST(ResultPdf, EmptyAndLongSheets)
{
    const SchoolBranding plain{"Hope Academy", "   ", std::nullopt};
    // A blank second branding line, no logo, a blank filter summary and no rows: everything
    // optional is left out at once.
    const QString empty = text(await(ResultExporter::buildClassResultsPdf(plain, "  ", {})));
    for (const char *expected : {"Attempts", "0.0%", "0%", "No completed exam attempts match the selected filters.",
                                 "Page 1 of 1"})
        EXPECT_TRUE(empty.contains(expected)) << expected;
    // "Generated:" follows the title directly, so a blank summary leaves neither text nor a
    // separator behind. The date itself is matched only by its shape.
    EXPECT_TRUE(empty.contains(QRegularExpression("Class CBT Results Sheet Generated: \\d\\d [A-Z][a-z]{2} \\d{4}")));

    // Enough rows for a second page; the header row repeats there.
    QList<SessionResultRow> rows;
    // The names run from 1 to 50, so finding "Candidate 50" below shows that the last row survived
    // the page break.
    for (int i = 0; i < 50; ++i) rows << row(QStringLiteral("Candidate %1").arg(i + 1), i);
    const QByteArray pdf = await(ResultExporter::buildClassResultsPdf(plain, "", rows));
    EXPECT_TRUE(poppler(pdf, "pdfinfo").contains(QRegularExpression("Pages:\\s+2\n")));
    const QString shown = text(pdf);
    EXPECT_TRUE(shown.contains("Page 1 of 2"));
    EXPECT_TRUE(shown.contains("Page 2 of 2"));
    EXPECT_TRUE(shown.contains("Candidate 50"));
    // One heading per page: a count of 1 would mean that the second page starts without column
    // titles.
    EXPECT_EQ(shown.count("Candidate Class Subject"), 2);
}

// Builds a finished session of ten questions that share one topic, or have none. The guest name
// belongs to the session and is separate from the candidate name handed to the slip.
ReviewReport slipReport(const std::optional<QString> &topic, const std::optional<QString> &guestName)
{
    ExamSessionBundle bundle;
    bundle.examTitle = "Junior WAEC";
    bundle.session.examLevelId = "junior_waec";
    bundle.session.subjectName = "Basic Science";
    bundle.session.yearLabel = "2025";
    bundle.session.guestName = guestName;
    // The stored score has to agree with the answers built below, where seven of ten are right.
    // 725 seconds appear on the slip as 12m 05s.
    bundle.session.correctCount = 7;
    bundle.session.totalQuestions = 10;
    bundle.session.elapsedSeconds = 725;
    bundle.session.completedAt = QDateTime(QDate(2026, 3, 1), QTime(14, 30));
    for (int i = 0; i < 10; ++i) {
        ExamQuestionItem item;
        item.question.topic = topic;
        item.question.correctOption = "A";
        // Questions 0 to 6 are answered correctly, 7 and 8 wrongly, and 9 is skipped, so each kind
        // of outcome occurs.
        item.answer.selectedOption = i < 7 ? std::optional<QString>("A") : (i < 9 ? std::optional<QString>("B") : std::nullopt);
        item.answer.isFlagged = i == 0;
        bundle.items << item;
    }
    return ReviewReport::build(bundle);
}

TEST(ResultPdf, SlipShowsTheCandidateScoreAndTopics)
{
    // The logo bytes cannot be decoded as an image, and the slip must still be produced.
    const SchoolBranding branding{"Hope Academy", "", QByteArray("not an image")};
    // The name passed in takes precedence over the session's guest name "x" and is printed without
    // its outer spaces.
    const QByteArray pdf = await(ResultExporter::buildStudentResultSlipPdf(branding, QString("JSS 3"),
                                                                           QString("  Ada Obi "), slipReport("Cells", "x")));
    const QString shown = text(pdf);
    for (const char *expected :
         {"Candidate CBT Result Slip", "Completed: 01 Mar 2026, 14:30", "Candidate: Ada Obi", "Class: JSS 3",
          "Exam Level: Junior WAEC", "Subject: Basic Science (2025)", "Time Used: 12m 05s", "7 / 10", "70.0%",
          "B2 (Distinction)", "Correct", "Incorrect", "Skipped", "Flagged", "Topic Accuracy Breakdown",
          "Topic / Section", "Cells", "70%", "Principal / Head of School", "ICT / CBT Coordinator", "Page 1 of 1"})
        EXPECT_TRUE(shown.contains(expected)) << expected;
    const QString info = poppler(pdf, "pdfinfo");
    EXPECT_TRUE(info.contains(QRegularExpression("Title:\\s+Hope Academy - Candidate Result Slip\n")));
    EXPECT_TRUE(info.contains(QRegularExpression("Author:\\s+Hope Academy\n")));

    // Both the passed name and the guest name are blank, so the slip falls back to "Guest
    // Candidate". Without a class it prints "N/A", and without topics it omits the breakdown.
    const QString guest = text(await(ResultExporter::buildStudentResultSlipPdf(branding, std::nullopt, QString(" "),
                                                                               slipReport(std::nullopt, "  "))));
    EXPECT_TRUE(guest.contains("Candidate: Guest Candidate"));
    EXPECT_TRUE(guest.contains("Class: N/A"));
    EXPECT_FALSE(guest.contains("Topic Accuracy Breakdown"));
    // With no name passed in, the session's guest name is used, trimmed.
    const QString named = text(await(ResultExporter::buildStudentResultSlipPdf(branding, std::nullopt, std::nullopt,
                                                                               slipReport(std::nullopt, " Tolu "))));
    EXPECT_TRUE(named.contains("Candidate: Tolu"));
}

// Where pdftotext finds each word: its left and right edge and its top, in points.
struct Word {
    // The order left, top, right follows the captures of the pattern in words(), which fills the
    // struct by position. The top is measured downwards from the upper edge of the page.
    double left, top, right;
    QString text;
};

QList<Word> words(const QByteArray &pdf)
{
    // The lower edge is matched but not captured, since no check needs it.
    static const QRegularExpression pattern(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="[\d.]+">(.*?)</word>)re");
    QList<Word> found;
    auto it = pattern.globalMatch(poppler(pdf, "pdftotext", {"-bbox"}));
    while (it.hasNext()) {
        const auto m = it.next();
        // The text comes from markup, so an escaped ampersand is turned back into a plain one
        // before words are compared.
        found.append({m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toDouble(),
                      m.captured(4).replace("&amp;", "&")});
    }
    return found;
}

// The first word with this text on the line at top (any line when top is negative).
Word word(const QList<Word> &all, const QString &text, double top = -1)
{
    for (const Word &w : all)
        if (w.text == text && (top < 0 || std::abs(w.top - top) < 2)) return w;
    // The failure is not fatal and the returned word is all zeros, so checks that use its position
    // still run and mean little after this message.
    ADD_FAILURE() << "no word " << text.toStdString();
    return {};
}

// The last word on the line at top that starts at or after left and ends before right.
Word lastWordBetween(const QList<Word> &all, double top, double left, double right)
{
    Word last{};
    // There is no early exit, so the last match in the tool's order wins. Both bounds test where a
    // word starts: one that begins before the right bound but runs past it is still returned,
    // which lets the caller's check on its right edge catch the overrun. With no match the text is
    // empty.
    for (const Word &w : all)
        if (std::abs(w.top - top) < 2 && w.left >= left && w.left < right) last = w;
    return last;
}

TEST(ResultPdf, LongTextIsShortenedInsideItsBox)
{
    const QString ellipsis(QChar(0x2026));
    // Eleven copies of a 19-character text make 209 characters, cut to 200, far more than any of
    // the boxes below can hold.
    const QString longName = QString("Chukwuemeka Adaeze ").repeated(11).left(200);
    const SchoolBranding branding{longName, "", std::nullopt};
    SessionResultRow wide = row(longName, 40);
    wide.yearLabel = "2025, 2024, 2023";
    const QList<Word> sheet = words(await(ResultExporter::buildClassResultsPdf(branding, "", {wide, row("Ada", 55)})));

    // The narrow "Grade" column's title is whole, set small enough to end before the padding
    // (5 points each side) of the next column starts.
    const Word candidate = word(sheet, "Candidate");
    // The lookup needs the exact word, so a shortened title would already fail here.
    const Word grade = word(sheet, "Grade");
    const Word remark = word(sheet, "Remark", candidate.top);
    // The 10 points are the padding at the end of this column plus the padding before the next
    // title; 0.1 absorbs rounding in the reported positions.
    EXPECT_LE(grade.right, remark.left - 10 + 0.1);

    // Long cells end in a whole "…" inside their own column: the year list and the candidate.
    const Word firstCell = word(sheet, "1");
    const Word year = word(sheet, "Year", candidate.top);
    const Word score = word(sheet, "Score", candidate.top);
    // The column titles supply the horizontal bounds and the cell "1" supplies the line, so this
    // is the last piece of the year list in the first row.
    const Word years = lastWordBetween(sheet, firstCell.top, year.left, score.left);
    EXPECT_TRUE(years.text.endsWith(ellipsis)) << years.text.toStdString();
    EXPECT_LE(years.right, score.left - 10 + 0.1);
    // The class cell on the same line marks where the candidate column has to end.
    const Word name = lastWordBetween(sheet, firstCell.top, candidate.left, word(sheet, "SSS", firstCell.top).left);
    EXPECT_TRUE(name.text.endsWith(ellipsis)) << name.text.toStdString();
    EXPECT_LE(name.right, word(sheet, "SSS", firstCell.top).left - 10 + 0.1);
    // The school name in the page header stops at the right margin.
    const Word school = lastWordBetween(sheet, sheet.first().top, 0, 600);
    // The first word of the page lies on the school name's line. The bound of 600 is wider than
    // the page, so a name running over the margin would still be found.
    EXPECT_TRUE(school.text.endsWith(ellipsis)) << school.text.toStdString();
    EXPECT_LE(school.right, 595.28 - 28 + 0.1);

    // The slip: the candidate line ends before the score box (170 points wide, 10 in from the
    // panel's right edge, inside 32-point margins).
    const QList<Word> slip = words(await(
        ResultExporter::buildStudentResultSlipPdf(branding, QString("JSS 3"), longName, slipReport("Cells", "x"))));
    // The colon is part of the word, and starting the search at the label's right edge keeps the
    // label itself out of the result.
    const Word label = word(slip, "Candidate:");
    const Word shownName = lastWordBetween(slip, label.top, label.right, 600);
    EXPECT_TRUE(shownName.text.endsWith(ellipsis)) << shownName.text.toStdString();
    // The limit works out at 383.28 points, the left edge of the score box.
    EXPECT_LE(shownName.right, 595.28 - 32 - 10 - 170);
    const Word slipSchool = lastWordBetween(slip, slip.first().top, 0, 600);
    EXPECT_TRUE(slipSchool.text.endsWith(ellipsis)) << slipSchool.text.toStdString();
    EXPECT_LE(slipSchool.right, 595.28 - 32 + 0.1);
}

} // namespace
