#include "resultexporter.h"

#include "core/constants/nigeriangrading.h"
#include "resultformat.h"

namespace orvane {

QString ResultExporter::_csvCell(const QString &text)
{
    QString cell = text;
    static const QString formulaStarts = QStringLiteral("=+-@\t\r");
    if (!cell.isEmpty() && formulaStarts.contains(cell.front())) cell.prepend(QLatin1Char('\''));
    cell.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + cell + QLatin1Char('"');
}

QString ResultExporter::buildClassResultsCsv(const QList<SessionResultRow> &rows)
{
    QString out;
    const auto line = [&out](const QStringList &cells) {
        for (qsizetype i = 0; i < cells.size(); ++i) {
            if (i) out += QLatin1Char(',');
            out += _csvCell(cells[i]);
        }
        out += QLatin1Char('\n');
    };
    out.reserve((rows.size() + 1) * 160);
    line({"Candidate Name", "Username", "Class", "Exam Level", "Subject", "Year", "Mode", "Score", "Total",
          "Percentage", "WAEC Grade", "BECE Remark", "Duration (min)", "Completed At"});
    for (const SessionResultRow &row : rows) {
        const double percent = NigerianGrading::percentage(row.correctCount, row.totalQuestions);
        const NigerianGrade grade = gradeForPercentage(percent);
        line({row.candidateName, row.username, row.classLevel, row.examLevelName, row.subjectName, row.yearLabel,
              row.practiceMode == QLatin1String("timedExam") ? QStringLiteral("Timed Exam")
                                                             : QStringLiteral("Study Mode"),
              QString::number(row.correctCount), QString::number(row.totalQuestions),
              resultformat::decimal(percent, 1), grade.code, grade.beceRemark,
              resultformat::decimal(row.elapsedSeconds / 60.0, 1),
              row.completedAt ? resultformat::dateTime(*row.completedAt, QStringLiteral("yyyy-MM-dd HH:mm"))
                              : QString()});
    }
    return out;
}

} // namespace orvane
