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
    QTemporaryDir dir;
    const QString path = dir.filePath("doc.pdf");
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(pdf);
    file.close();
    QProcess process;
    QStringList args = extra;
    args << path;
    if (tool == "pdftotext") args << "-";
    process.start(tool, args);
    EXPECT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

QString text(const QByteArray &pdf) { return poppler(pdf, "pdftotext", {"-layout"}).simplified(); }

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

    const QString info = poppler(pdf, "pdfinfo");
    EXPECT_TRUE(info.contains(QRegularExpression("Title:\\s+Kings College Lagos - Class CBT Results Sheet\n")));
    EXPECT_TRUE(info.contains(QRegularExpression("Author:\\s+Kings College Lagos\n")));
    EXPECT_TRUE(info.contains(QRegularExpression("Creator:\\s+Orvane Offline Platform\n")));
    EXPECT_TRUE(info.contains(QRegularExpression("CreationDate:\\s+\\S")));
    EXPECT_TRUE(info.contains(QRegularExpression("Page size:\\s+595 x 842 pts \\(A4\\)")));
    EXPECT_TRUE(poppler(pdf, "pdffonts").contains("NotoSans"));
}

TEST(ResultPdf, EmptyAndLongSheets)
{
    const SchoolBranding plain{"Hope Academy", "   ", std::nullopt};
    const QString empty = text(await(ResultExporter::buildClassResultsPdf(plain, "  ", {})));
    for (const char *expected : {"Attempts", "0.0%", "0%", "No completed exam attempts match the selected filters.",
                                 "Page 1 of 1"})
        EXPECT_TRUE(empty.contains(expected)) << expected;
    EXPECT_TRUE(empty.contains(QRegularExpression("Class CBT Results Sheet Generated: \\d\\d [A-Z][a-z]{2} \\d{4}")));

    // Enough rows for a second page; the header row repeats there.
    QList<SessionResultRow> rows;
    for (int i = 0; i < 50; ++i) rows << row(QStringLiteral("Candidate %1").arg(i + 1), i);
    const QByteArray pdf = await(ResultExporter::buildClassResultsPdf(plain, "", rows));
    EXPECT_TRUE(poppler(pdf, "pdfinfo").contains(QRegularExpression("Pages:\\s+2\n")));
    const QString shown = text(pdf);
    EXPECT_TRUE(shown.contains("Page 1 of 2"));
    EXPECT_TRUE(shown.contains("Page 2 of 2"));
    EXPECT_TRUE(shown.contains("Candidate 50"));
    EXPECT_EQ(shown.count("Candidate Class Subject"), 2);
}

ReviewReport slipReport(const std::optional<QString> &topic, const std::optional<QString> &guestName)
{
    ExamSessionBundle bundle;
    bundle.examTitle = "Junior WAEC";
    bundle.session.examLevelId = "junior_waec";
    bundle.session.subjectName = "Basic Science";
    bundle.session.yearLabel = "2025";
    bundle.session.guestName = guestName;
    bundle.session.correctCount = 7;
    bundle.session.totalQuestions = 10;
    bundle.session.elapsedSeconds = 725;
    bundle.session.completedAt = QDateTime(QDate(2026, 3, 1), QTime(14, 30));
    for (int i = 0; i < 10; ++i) {
        ExamQuestionItem item;
        item.question.topic = topic;
        item.question.correctOption = "A";
        item.answer.selectedOption = i < 7 ? std::optional<QString>("A") : (i < 9 ? std::optional<QString>("B") : std::nullopt);
        item.answer.isFlagged = i == 0;
        bundle.items << item;
    }
    return ReviewReport::build(bundle);
}

TEST(ResultPdf, SlipShowsTheCandidateScoreAndTopics)
{
    const SchoolBranding branding{"Hope Academy", "", QByteArray("not an image")};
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

    const QString guest = text(await(ResultExporter::buildStudentResultSlipPdf(branding, std::nullopt, QString(" "),
                                                                               slipReport(std::nullopt, "  "))));
    EXPECT_TRUE(guest.contains("Candidate: Guest Candidate"));
    EXPECT_TRUE(guest.contains("Class: N/A"));
    EXPECT_FALSE(guest.contains("Topic Accuracy Breakdown"));
    const QString named = text(await(ResultExporter::buildStudentResultSlipPdf(branding, std::nullopt, std::nullopt,
                                                                               slipReport(std::nullopt, " Tolu "))));
    EXPECT_TRUE(named.contains("Candidate: Tolu"));
}

} // namespace
