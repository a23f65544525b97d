// The candidate result slip: ResultExporter's part that reads a review report.

#include "core/constants/nigeriangrading.h"
#include "core/export/pdfcanvas.h"
#include "core/export/resultexporter.h"
#include "core/export/resultformat.h"
#include "reviewreport.h"

#include <QtConcurrent/QtConcurrentRun>

namespace orvane {

namespace {

// The top byte FF marks these as opaque: dark fills the score box, gold prints the percentage on
// it, and frame outlines the detail panel.
const QColor dark(0xFF0B2E6F);
const QColor gold(0xFFD4A017);
const QColor frame(0xFF94A3B8);

// Order is priority: the first value that is set and not just spaces wins, returned trimmed. For
// {"  ", "Ada "} the result is "Ada"; when no value qualifies, the fallback is returned as given.
QString firstNonBlank(std::initializer_list<std::optional<QString>> values, const QString &fallback)
{
    for (const std::optional<QString> &v : values)
        if (v && !v->trimmed().isEmpty()) return v->trimmed();
    return fallback;
}

// "Label: value", the label and colon in bold.
void detailLine(PdfCanvas &canvas, double x, double y, double width, const QString &label, const QString &value)
{
    const QFont bold = PdfCanvas::font(10, true);
    const QString head = label + QStringLiteral(": ");
    // The value starts where the label ends, so the label is measured in the same bold font it is
    // drawn with. Measuring with the regular font would make the two overlap or drift apart.
    const double headWidth = canvas.textWidth(bold, head);
    const double h = canvas.lineHeight(bold);
    canvas.text(QRectF(x, y, headWidth + 1, h), head, bold, Qt::AlignLeft | Qt::AlignVCenter);
    canvas.text(QRectF(x + headWidth, y, width - headWidth, h), value, PdfCanvas::font(10),
                Qt::AlignLeft | Qt::AlignVCenter);
}

// A 170-point line, 0.8 thick, with the label under it.
void signatureBlock(PdfCanvas &canvas, double x, const QString &label)
{
    // Reads canvas.y but leaves it unchanged, so two calls in a row put their lines at the same
    // height. The caller must move y past the block afterwards.
    canvas.painter().setPen(QPen(QColor(0xFF0F172A), 0.8));
    canvas.painter().drawLine(QPointF(x, canvas.y), QPointF(x + 170, canvas.y));
    canvas.text(QRectF(x, canvas.y + 4, 170, 14), label, PdfCanvas::font(9), Qt::AlignCenter);
}

} // namespace

QByteArray ResultExporter::studentResultSlipPdf(const SchoolBranding &branding,
                                                const std::optional<QString> &classLevel,
                                                const std::optional<QString> &candidateName,
                                                const ReviewReport &report)
{
    const db::ExamSession &session = report.bundle.session;
    // Taken once, so a missing completion time in the header and the date in the document info are
    // the same instant.
    const QDateTime now = QDateTime::currentDateTime();
    // A name passed by the caller outranks the guest name stored with the session; a blank one
    // counts as missing at both steps.
    const QString candidate = firstNonBlank({candidateName, session.guestName}, QStringLiteral("Guest Candidate"));
    const QString className = firstNonBlank({classLevel}, QStringLiteral("N/A"));
    // Worked out once from the session's stored counts and used for both the printed percentage
    // and the grade, so the two cannot disagree on the slip.
    const double percent = NigerianGrading::percentage(session.correctCount, session.totalQuestions);
    const NigerianGrade grade = gradeForPercentage(percent);
    // The grade code is the same for both levels; only the remark's wording depends on whether the
    // session is at the junior level.
    const QString remark = session.examLevelId == resultformat::junior ? grade.beceRemark : grade.remark;

    PdfHeader header{branding, QStringLiteral("Candidate CBT Result Slip"),
                     QStringLiteral("Completed: ") +
                         resultformat::dateTime(session.completedAt.value_or(now), QStringLiteral("dd MMM yyyy, HH:mm")),
                     pdf::tryDecodeImage(branding.logoBytes)};

    // Each row holds four cells in the order of the table's columns below: topic, correct, total,
    // accuracy. Adding or moving a column means changing both places. The rows keep the report's
    // order, weakest topic first.
    QList<QStringList> topicRows;
    for (const TopicPerformance &t : report.topics)
        topicRows.append({t.topic, QString::number(t.correct), QString::number(t.total),
                          resultformat::decimal(t.accuracyPercent(), 0) + u'%'});

    // The lambda captures by reference, so header, topicRows and the other locals must stay alive
    // until build has returned the bytes.
    const QByteArray bytes = pdf::build(header, 32, [&](PdfCanvas &canvas) {
        // Detail panel with the score box at its right.
        constexpr double panelHeight = 104, boxWidth = 170;
        const QRectF panel(canvas.left(), canvas.y, canvas.width(), panelHeight);
        QPainter &p = canvas.painter();
        p.setPen(QPen(frame, 0.8));
        p.setBrush(Qt::NoBrush);
        p.drawRect(panel);
        // Text starts 12 points inside the panel and the score box starts 180 before its right
        // edge. Taking 200 off the width ends the text 188 before that edge, which leaves 8 points
        // between them.
        const double lineWidth = panel.width() - boxWidth - 30;
        const QList<std::pair<QString, QString>> details{
            {QStringLiteral("Candidate"), candidate},
            {QStringLiteral("Class"), className},
            {QStringLiteral("Exam Level"), report.bundle.examTitle},
            {QStringLiteral("Subject"), QStringLiteral("%1 (%2)").arg(session.subjectName, session.yearLabel)},
            {QStringLiteral("Time Used"), formatTimeUsed(session.elapsedSeconds)}};
        // Five lines at steps of 17 start 10, 27, 44, 61 and 78 points down the 104-point panel. A
        // sixth would start at 95 with only 9 points left, so panelHeight has to grow with the
        // list.
        double lineY = panel.top() + 10;
        for (const auto &[label, value] : details) {
            detailLine(canvas, panel.left() + 12, lineY, lineWidth, label, value);
            lineY += 17;
        }
        // With 10 points of margin above and below, the box is 84 high. Its three texts take the
        // bands 6 to 32, 32 to 54 and 56 to 72, measured from its top.
        const QRectF box(panel.right() - boxWidth - 10, panel.top() + 10, boxWidth, panelHeight - 20);
        // The outline pen set for the panel is still active; without this the box would get a
        // frame as well.
        p.setPen(Qt::NoPen);
        p.setBrush(dark);
        p.drawRect(box);
        canvas.text(QRectF(box.left(), box.top() + 6, box.width(), 26),
                    QStringLiteral("%1 / %2").arg(session.correctCount).arg(session.totalQuestions),
                    PdfCanvas::font(18, true), Qt::AlignCenter, Qt::white);
        canvas.text(QRectF(box.left(), box.top() + 32, box.width(), 22), resultformat::decimal(percent, 1) + u'%',
                    PdfCanvas::font(14, true), Qt::AlignCenter, gold);
        canvas.text(QRectF(box.left() + 4, box.top() + 56, box.width() - 8, 16),
                    QStringLiteral("%1 (%2)").arg(grade.code, remark), PdfCanvas::font(10), Qt::AlignCenter,
                    Qt::white);
        // The panel's contents were placed by offsets from its own rectangle, so y moves past it
        // only here: its height plus a 14-point gap.
        canvas.y += panelHeight + 14;

        // The correct count is the one stored in the session, while the other three were counted
        // from the answers by ReviewReport::build. A flagged question is also correct, incorrect
        // or skipped, so the four figures need not add up to the total.
        pdf::kpiRow(canvas, {{QStringLiteral("Correct"), QString::number(session.correctCount)},
                             {QStringLiteral("Incorrect"), QString::number(report.incorrectCount)},
                             {QStringLiteral("Skipped"), QString::number(report.skippedCount)},
                             {QStringLiteral("Flagged"), QString::number(report.flaggedCount)}});

        if (!report.topics.isEmpty()) {
            // Requested before the heading is drawn, so that the heading is not left alone at the
            // foot of a page: it uses 22 of the 60 points and the table's start has the other 38.
            canvas.ensureSpace(60);
            canvas.text(QRectF(canvas.left(), canvas.y, canvas.width(), 18),
                        QStringLiteral("Topic Accuracy Breakdown"), PdfCanvas::font(11, true),
                        Qt::AlignLeft | Qt::AlignVCenter);
            canvas.y += 22;
            pdf::table(canvas,
                       {{QStringLiteral("Topic / Section"), 0, 1}, {QStringLiteral("Correct"), 70},
                        {QStringLiteral("Total"), 70}, {QStringLiteral("Accuracy"), 80}},
                       topicRows, 9, 9, 8, 5);
        }

        canvas.y += 28;
        // Has to come before the signing room is added, so the blank space and the lines stay
        // together. The block needs 48 of the 60 points: 30 of room, then labels that end 18 below
        // the lines.
        canvas.ensureSpace(60);
        canvas.y += 30; // room above the lines for a signature
        signatureBlock(canvas, canvas.left(), QStringLiteral("Principal / Head of School"));
        // Starting 170 points, one line's length, before the right edge makes this block end at
        // the margin.
        signatureBlock(canvas, canvas.left() + canvas.width() - 170, QStringLiteral("ICT / CBT Coordinator"));
        canvas.y += 20;
    });
    return pdf::withInfo(bytes, branding.schoolName + QStringLiteral(" - Candidate Result Slip"),
                         branding.schoolName, QStringLiteral("Orvane Offline Platform"), now);
}

QFuture<QByteArray> ResultExporter::buildStudentResultSlipPdf(const SchoolBranding &branding,
                                                              const std::optional<QString> &classLevel,
                                                              const std::optional<QString> &candidateName,
                                                              const ReviewReport &report)
{
    // Runs in the calling thread before the work is handed to the pool, so the fonts are requested
    // before the worker starts drawing.
    pdf::loadFonts();
    // Capturing by value copies the branding, names and report, because the caller's references
    // may be gone by the time the worker runs.
    return QtConcurrent::run([=] { return studentResultSlipPdf(branding, classLevel, candidateName, report); });
}

} // namespace orvane
