#include "resultexporter.h"

#include "core/constants/nigeriangrading.h"
#include "core/utils/localtime.h"
#include "resultformat.h"

#include <QStringEncoder>

#include <cstdio>

namespace orvane {

namespace {

// Appends text as UTF-8 straight into the sheet's bytes, exactly as toUtf8 would write it.
void appendUtf8(QByteArray &out, QStringView text)
{
    static thread_local QStringEncoder encoder(QStringEncoder::Utf8, QStringEncoder::Flag::Stateless);
    const qsizetype at = out.size();
    out.resize(at + encoder.requiredSpace(text.size()));
    char *end = encoder.appendToBuffer(out.data() + at, text);
    out.resize(end - out.constData());
}

// Writes one quoted cell straight into the sheet: a leading formula character gets an
// apostrophe so spreadsheets show the text instead of running it; quotes are doubled.
void appendCsvCell(QByteArray &out, QStringView text)
{
    static constexpr QStringView formulaStarts = u"=+-@\t\r";
    out += '"';
    if (!text.isEmpty() && formulaStarts.contains(text.front())) out += '\'';
    qsizetype quote;
    while ((quote = text.indexOf(QLatin1Char('"'))) >= 0) {
        appendUtf8(out, text.first(quote + 1));
        out += '"';
        text = text.sliced(quote + 1);
    }
    appendUtf8(out, text);
    out += '"';
}

// "yyyy-MM-dd HH:mm" in local time, written digit by digit from the zone's offset: a zone
// conversion and a locale pattern per row were most of the cost of a large sheet.
QString csvTime(const QDateTime &time)
{
    const qint64 utc = time.toSecsSinceEpoch();
    const qint64 local = utc + localtime::offsetFromUtc(utc);
    const qint64 days = local >= 0 ? local / 86400 : (local - 86399) / 86400;
    const qint64 secondOfDay = local - days * 86400;
    const QDate date = QDate::fromJulianDay(2440588 + days); // 2440588: 1 January 1970
    if (date.year() < 1000 || date.year() > 9999)
        return resultformat::dateTime(time, QStringLiteral("yyyy-MM-dd HH:mm"));
    char text[17];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d", date.year(), date.month(), date.day(),
                  int(secondOfDay / 3600), int(secondOfDay % 3600 / 60));
    return QString::fromLatin1(text, 16);
}

void appendCsvLine(QByteArray &out, std::initializer_list<QStringView> cells)
{
    bool first = true;
    for (QStringView cell : cells) {
        if (!first) out += ',';
        first = false;
        appendCsvCell(out, cell);
    }
    out += '\n';
}

} // namespace

QString ResultExporter::_csvCell(const QString &text)
{
    QByteArray cell;
    appendCsvCell(cell, text);
    return QString::fromUtf8(cell);
}

QString ResultExporter::buildClassResultsCsv(const QList<SessionResultRow> &rows)
{
    return QString::fromUtf8(classResultsCsvUtf8(rows));
}

QByteArray ResultExporter::classResultsCsvUtf8(const QList<SessionResultRow> &rows)
{
    QByteArray out;
    const auto line = [&out](std::initializer_list<QStringView> cells) { appendCsvLine(out, cells); };
    // A row of the sheet is about 150 bytes; reserving a little more saves regrowing it.
    out.reserve((rows.size() + 1) * 176);
    line({u"Candidate Name", u"Username", u"Class", u"Exam Level", u"Subject", u"Year", u"Mode", u"Score", u"Total",
          u"Percentage", u"WAEC Grade", u"BECE Remark", u"Duration (min)", u"Completed At"});
    for (const SessionResultRow &row : rows) {
        const double percent = NigerianGrading::percentage(row.correctCount, row.totalQuestions);
        const NigerianGrade grade = gradeForPercentage(percent);
        line({row.candidateName, row.username, row.classLevel, row.examLevelName, row.subjectName, row.yearLabel,
              row.practiceMode == QLatin1String("timedExam") ? QStringView(u"Timed Exam")
                                                             : QStringView(u"Study Mode"),
              QString::number(row.correctCount), QString::number(row.totalQuestions),
              resultformat::decimal(percent, 1), grade.code, grade.beceRemark,
              resultformat::decimal(row.elapsedSeconds / 60.0, 1),
              row.completedAt ? csvTime(*row.completedAt) : QString()});
    }
    return out;
}

} // namespace orvane
