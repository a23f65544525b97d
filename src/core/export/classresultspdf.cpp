/*
 * Turns result rows into a printable class sheet in PDF form. Each row is first reduced to ten
 * strings; a drawing callback then paints the summary figures and the table through the canvas,
 * and the finished bytes get their document information added last. The asynchronous entry point
 * runs this same code on a worker thread.
 */
#include "resultexporter.h"

#include "core/constants/nigeriangrading.h"
#include "pdfcanvas.h"
#include "resultfigures.h"
#include "resultformat.h"

#include <QtConcurrent/QtConcurrentRun>

namespace orvane {

QByteArray ResultExporter::classResultsPdf(const SchoolBranding &branding, const QString &filterSummary,
                                           const QList<SessionResultRow> &rows)
{
    // Read once, so the printed "Generated" time and the CreationDate come from the same instant.
    const QDateTime now = QDateTime::currentDateTime();
    const QString generated =
        QStringLiteral("Generated: ") + resultformat::dateTime(now, QStringLiteral("dd MMM yyyy, HH:mm"));
    const QString summary = filterSummary.trimmed();
    PdfHeader header{branding, QStringLiteral("Class CBT Results Sheet"),
                     summary.isEmpty() ? generated : summary + QStringLiteral("  |  ") + generated,
                     pdf::tryDecodeImage(branding.logoBytes)};

    const ResultFigures figures = ResultFigures::of(rows);
    QList<QStringList> cells;
    cells.reserve(rows.size());
    int position = 0;
    for (const SessionResultRow &row : rows) {
        const double percent = NigerianGrading::percentage(row.correctCount, row.totalQuestions);
        const NigerianGrade grade = gradeForPercentage(percent);
        // The ten cells follow the column order of the table call below; change both together.
        // Numbering follows the order of the incoming rows.
        cells.append({QString::number(++position), row.candidateName, row.classLevel, row.subjectName,
                      row.yearLabel, QStringLiteral("%1/%2").arg(row.correctCount).arg(row.totalQuestions),
                      resultformat::decimal(percent, 1) + u'%', grade.code,
                      row.examLevelId == resultformat::junior ? grade.beceRemark : grade.remark,
                      row.completedAt ? resultformat::dateTime(*row.completedAt, QStringLiteral("dd/MM/yy"))
                                      : QStringLiteral("-")});
    }

    // pdf::build runs this callback twice, so it must draw the same content each time or the page
    // total goes wrong.
    const QByteArray bytes = pdf::build(header, 28, [&](PdfCanvas &canvas) {
        pdf::kpiRow(canvas, {{QStringLiteral("Attempts"), QString::number(figures.attempts)},
                        {QStringLiteral("Class Average"), figures.classAverageText()},
                        {QStringLiteral("Highest Score"), figures.highestScoreText()},
                        {QStringLiteral("Pass Rate (>=50%)"), figures.passRateText()},
                        {QStringLiteral("Distinctions (>=70%)"), QString::number(figures.distinctions)}});
        if (rows.isEmpty()) {
            canvas.text(QRectF(canvas.left(), canvas.y + 10, canvas.width(), 20),
                        QStringLiteral("No completed exam attempts match the selected filters."),
                        PdfCanvas::font(10), Qt::AlignCenter, QColor(0xFF475569));
            return;
        }
        // The fixed columns add up to 272 points. On a body 539.28 wide that leaves 267.28 for 5.6
        // shares, so Candidate gets 267.28 * 2.4 / 5.6, about 114.5 points.
        pdf::table(canvas,
                     {{"#", 22}, {"Candidate", 0, 2.4}, {"Class", 44}, {"Subject", 0, 2.0}, {"Year", 46},
                      {"Score", 42}, {"%", 38}, {"Grade", 34}, {"Remark", 0, 1.2}, {"Date", 46}},
                     cells, 8.2, 8.5, 5, 4);
    });
    return pdf::withInfo(bytes, branding.schoolName + QStringLiteral(" - Class CBT Results Sheet"),
                         branding.schoolName, QStringLiteral("Orvane Offline Platform"), now);
}

QFuture<QByteArray> ResultExporter::buildClassResultsPdf(const SchoolBranding &branding,
                                                         const QString &filterSummary,
                                                         const QList<SessionResultRow> &rows)
{
    pdf::loadFonts();
    // Captures by value, because the caller's references may be gone before the job runs.
    return QtConcurrent::run([=] { return classResultsPdf(branding, filterSummary, rows); });
}

} // namespace orvane
