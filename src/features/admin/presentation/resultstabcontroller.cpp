#include "resultstabcontroller.h"

#include "app/appcontext.h"
#include "core/platform/localfiles.h"
#include "core/constants/nigeriancurriculum.h"
#include "core/constants/nigeriangrading.h"
#include "core/export/resultexporter.h"
#include "core/export/resultfigures.h"
#include "core/export/resultformat.h"

#include <QtConcurrent/QtConcurrentRun>

namespace orvane {

namespace {
QVariantMap choice(const QString &text, const QString &value)
{
    return {{QStringLiteral("text"), text}, {QStringLiteral("value"), value}};
}
} // namespace

ResultsTabController::ResultsTabController(QObject *parent) : ResultsTabController(AppContext::instance(), parent) {}

ResultsTabController::ResultsTabController(AppContext *context, QObject *parent)
    : QObject(parent), m_context(context), m_export(*context->notices(), [this] { return isShown(); })
{
    connect(m_context->completedResultsStreamProvider(), &db::LiveQueryBase::changed, this,
            &ResultsTabController::refresh);
    connect(m_context->examLevelsStreamProvider(), &db::LiveQueryBase::changed, this, &ResultsTabController::changed);
    connect(&m_export, &ExportFlow::runningChanged, this, &ResultsTabController::changed);
    connect(&m_export, &ExportFlow::pathRequested, this, [this](const QString &title, const QString &fileName) {
        emit saveDialogRequested(title, fileName, m_pendingExtension);
    });
    refresh();
}

bool ResultsTabController::loading() const
{
    return m_context->completedResultsStreamProvider()->loading();
}

bool ResultsTabController::loadFailed() const
{
    return m_context->completedResultsStreamProvider()->hasError();
}

void ResultsTabController::refresh()
{
    const auto &all = m_context->completedResultsStreamProvider()->value();
    const QList<SessionResultRow> rows = all.value_or(QList<SessionResultRow>());
    m_subjects = classresults::subjectChoices(rows);
    m_filters.subject = classresults::effectiveSubject(m_filters.subject, m_subjects);
    m_shown = classresults::filter(rows, m_filters);
    emit changed();
}

void ResultsTabController::setLevelFilter(const QString &level)
{
    if (level == m_filters.level) return;
    m_filters.level = level;
    refresh();
}

void ResultsTabController::setClassFilter(const QString &classLevel)
{
    if (classLevel == m_filters.classLevel) return;
    m_filters.classLevel = classLevel;
    refresh();
}

void ResultsTabController::setSubjectFilter(const QString &subject)
{
    if (subject == m_filters.subject) return;
    m_filters.subject = subject;
    refresh();
}

void ResultsTabController::setSearchText(const QString &text)
{
    if (text == m_filters.search) return;
    m_filters.search = text;
    refresh();
}

QVariantList ResultsTabController::levelChoices() const
{
    QVariantList choices{choice(QStringLiteral("All Exam Levels"), classresults::all)};
    const auto &levels = m_context->examLevelsStreamProvider()->value();
    for (const db::ExamLevel &level : levels.value_or(QList<db::ExamLevel>()))
        choices.append(choice(level.shortName, level.id));
    return choices;
}

QVariantList ResultsTabController::classChoices()
{
    QVariantList choices{choice(QStringLiteral("All Classes"), classresults::all)};
    for (const QString &level : NigerianCurriculum::classLevels()) choices.append(choice(level, level));
    choices.append(choice(QStringLiteral("Guest"), QStringLiteral("Guest")));
    return choices;
}

QVariantList ResultsTabController::subjectChoices() const
{
    QVariantList choices{choice(QStringLiteral("All Subjects"), classresults::all)};
    for (const QString &subject : m_subjects) choices.append(choice(subject, subject));
    return choices;
}

QString ResultsTabController::heading() const
{
    return QStringLiteral("Class Results & Export (%1)").arg(m_shown.size());
}

QVariantList ResultsTabController::tiles() const
{
    const ResultFigures figures = ResultFigures::of(m_shown);
    const auto tile = [](const QString &title, const QString &value) {
        return QVariantMap{{QStringLiteral("title"), title}, {QStringLiteral("value"), value}};
    };
    return {tile(QStringLiteral("Completed Attempts"), QString::number(figures.attempts)),
            tile(QStringLiteral("Class Average"), figures.classAverageText()),
            tile(QStringLiteral("Highest Score"), figures.highestScoreText()),
            tile(QStringLiteral("Pass Rate (>=50%)"), figures.passRateText())};
}

QVariantList ResultsTabController::rows() const
{
    QVariantList cards;
    cards.reserve(m_shown.size());
    for (const SessionResultRow &row : m_shown) {
        const double percent = NigerianGrading::percentage(row.correctCount, row.totalQuestions);
        const NigerianGrade grade = NigerianGrading::gradeForPercentage(percent);
        QString line = QStringLiteral("%1 \u2022 %2 \u2022 Score: %3/%4 (%5%)")
                           .arg(row.classLevel, row.examLevelName)
                           .arg(row.correctCount)
                           .arg(row.totalQuestions)
                           .arg(resultformat::decimal(percent, 1));
        if (row.completedAt)
            line += QStringLiteral(" \u2022 ") + resultformat::dateTime(*row.completedAt, QStringLiteral("dd MMM yyyy, HH:mm"));
        cards.append(QVariantMap{
            {QStringLiteral("sessionId"), row.sessionId},
            {QStringLiteral("gradeCode"), grade.code},
            {QStringLiteral("gradeColor"), grade.color},
            {QStringLiteral("gradeBackground"), grade.backgroundColor},
            {QStringLiteral("title"), QStringLiteral("%1 \u2022 %2 (%3)").arg(row.candidateName, row.subjectName, row.yearLabel)},
            {QStringLiteral("line"), line},
        });
    }
    return cards;
}

QUrl ResultsTabController::documentsFolder()
{
    return documentsFolderUrl();
}

QString ResultsTabController::stamp() const
{
    return m_context->clock().now().toString(QStringLiteral("yyyyMMdd_HHmm"));
}

bool ResultsTabController::isShown() const
{
    return m_context->router()->screen() == QLatin1String("AdminDashboardScreen");
}

void ResultsTabController::exportCsv()
{
    if (!canExport()) return;
    const QList<SessionResultRow> rows = m_shown;
    m_pendingExtension = QStringLiteral("csv");
    m_export.start([rows] { return QtConcurrent::run([rows] { return ResultExporter::buildClassResultsCsv(rows).toUtf8(); }); },
                   {QStringLiteral("Export Class CBT Results (CSV)"),
                    QStringLiteral("orvane_class_results_%1.csv").arg(stamp()),
                    [n = rows.size()](const QString &path) {
                        return QStringLiteral("CSV exported (%1 rows) to %2").arg(n).arg(path);
                    },
                    QStringLiteral("Could not export CSV: %1")});
}

void ResultsTabController::exportPdf()
{
    if (!canExport()) return;
    const QList<SessionResultRow> rows = m_shown;
    const QString summary = classresults::filterSummary(
        m_filters, m_context->examLevelsStreamProvider()->value().value_or(QList<db::ExamLevel>()));
    const SchoolBranding branding = m_context->settings()->schoolBrandingProvider();
    m_pendingExtension = QStringLiteral("pdf");
    m_export.start([=] { return ResultExporter::buildClassResultsPdf(branding, summary, rows); },
                   {QStringLiteral("Export Printable Class Results Sheet (PDF)"),
                    QStringLiteral("orvane_class_results_%1.pdf").arg(stamp()),
                    [](const QString &path) { return QStringLiteral("PDF Results Sheet saved to %1").arg(path); },
                    QStringLiteral("Could not export PDF: %1")});
}

void ResultsTabController::inspect(const QString &sessionId)
{
    m_context->router()->push(QStringLiteral("/review/") + sessionId);
}

} // namespace orvane
