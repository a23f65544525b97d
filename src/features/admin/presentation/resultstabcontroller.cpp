/*
 * Shows the completed papers as a filtered, searchable list with summary figures, and exports what
 * is shown as CSV or PDF. The live query feeds m_papers, and m_shown narrows that by the three
 * choice filters and the search text. m_all keeps the full records in the same order as m_papers,
 * so a source row number from m_shown indexes both. After any change to the rows or filters,
 * shownChanged() has to run: it recomputes the figures and emits only the signals whose values
 * moved. The exports copy the shown records first and then work on that copy.
 */
#include "resultstabcontroller.h"

#include "app/appcontext.h"
#include "core/platform/localfiles.h"
#include "core/constants/nigeriancurriculum.h"
#include "core/constants/nigeriangrading.h"
#include "core/export/resultexporter.h"
#include "core/export/resultformat.h"

#include <QColor>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

namespace orvane {

namespace {
// One entry of a filter's list: the text to show and the value that the filter is set to.
QVariantMap choice(const QString &text, const QString &value)
{
    return {{QStringLiteral("text"), text}, {QStringLiteral("value"), value}};
}

// Positions in rowRoles(): the card's fields, then those the filters read.
enum Field { SessionId, GradeCode, GradeColor, GradeBackground, Title, Line, CandidateName, Username, SubjectName,
             ClassLevel, ExamLevelId };

// A text field of a row, read without copying it.
const QString &text(const QVariantList &values, Field field)
{
    // The cast is unchecked, so the field must be one that row() fills with a QString; GradeColor
    // and GradeBackground hold a QColor.
    return *static_cast<const QString *>(values.at(field).constData());
}
} // namespace

ResultsTabController::ResultsTabController(QObject *parent)
    : ResultsTabController(
          [] {
              AppContext &app = *AppContext::instance();
              return Services{app.completedResults(), app.examLevels(), *app.settings(),
                              *app.router(),          *app.notices(),   app.clock()};
          }(),
          parent)
{
}

ResultsTabController::ResultsTabController(Services services, QObject *parent)
    : QObject(parent), m_services(std::move(services)), m_papers(new LiveListModel(rowRoles(), this)),
      m_shown(new LiveListFilter(m_papers, {"candidateName", "username", "subjectName", "classLevel"}, this)),
      m_export(m_services.notices, [this] { return isShown(); })
{
    // The row number given here counts in m_papers, not in the filtered list. The search text is
    // matched separately, over the four roles named above.
    m_shown->setPredicate([this](const LiveListModel &papers, int row) { return passes(papers.rows().at(row).values); });
    auto *query = m_services.results.get();
    bindLiveList(m_papers, query, &ResultsTabController::row);
    // After the model has taken the new rows.
    connect(query, &db::LiveQueryBase::changed, this, &ResultsTabController::papersArrived);
    connect(m_papers, &LiveListModel::loadingChanged, this, &ResultsTabController::loadingChanged);
    connect(m_papers, &LiveListModel::errorChanged, this, &ResultsTabController::loadFailedChanged);
    connect(m_services.levels.get(), &db::LiveQueryBase::changed, this,
            &ResultsTabController::levelChoicesChanged);
    // shownChanged() also compares canExport() with the value last announced, so a change brought
    // by a starting or ending export reaches the view.
    connect(&m_export, &ExportFlow::runningChanged, this, [this] {
        emit exportingChanged();
        shownChanged();
    });
    // The flow passes on only a title and a file name; the extension is the one the export method
    // stored before starting.
    connect(&m_export, &ExportFlow::pathRequested, this, [this](const QString &title, const QString &fileName) {
        emit saveDialogRequested(title, fileName, m_pendingExtension);
    });
    // Takes in a result the query may already hold, for which no changed signal would come.
    papersArrived();
}

const QList<QByteArray> &ResultsTabController::rowRoles()
{
    // The order must match the Field enum and the value list in row(), since passes() reads values
    // by position.
    static const QList<QByteArray> roles{"sessionId", "gradeCode",     "gradeColor", "gradeBackground",
                                         "title",     "line",          "candidateName", "username",
                                         "subjectName", "classLevel", "examLevelId"};
    return roles;
}

LiveListModel::Row ResultsTabController::row(const SessionResultRow &result)
{
    const double percent = NigerianGrading::percentage(result.correctCount, result.totalQuestions);
    const NigerianGrade grade = NigerianGrading::gradeForPercentage(percent);
    // The first arg call fills %1 and %2 together, and the later ones fill the lowest number left,
    // so the order of the calls matters. The percent sign after %5 is printed as it is.
    QString line = QStringLiteral("%1 \u2022 %2 \u2022 Score: %3/%4 (%5%)")
                       .arg(result.classLevel, result.examLevelName)
                       .arg(result.correctCount)
                       .arg(result.totalQuestions)
                       .arg(resultformat::decimal(percent, 1));
    // A paper without a completion time simply gets no date part.
    if (result.completedAt)
        line += QStringLiteral(" \u2022 ") + resultformat::dateTime(*result.completedAt, QStringLiteral("dd MMM yyyy, HH:mm"));
    // The session id is the row's key. Name, username, subject and class are repeated as plain
    // fields, because search and filters need them apart from the composed title and line.
    return {result.sessionId,
            {result.sessionId, grade.code, QColor(grade.color), QColor(grade.backgroundColor),
             QStringLiteral("%1 \u2022 %2 (%3)").arg(result.candidateName, result.subjectName, result.yearLabel), line,
             result.candidateName, result.username, result.subjectName, result.classLevel, result.examLevelId}};
}

void ResultsTabController::papersArrived()
{
    auto *query = m_services.results.get();
    // As the model: a failed run keeps the rows of the last good one.
    if (query->value() && !query->hasError()) m_all = *query->value();
    // The same length is what allows a row number of m_papers to be used on m_all.
    Q_ASSERT(m_all.size() == m_papers->count());

    const QStringList subjects = classresults::subjectChoices(m_all);
    // Compared first, so that new papers in known subjects do not make the view rebuild its
    // choices.
    if (subjects != m_subjects) {
        m_subjects = subjects;
        emit subjectChoicesChanged();
    }
    // The chosen subject may have vanished with the new rows. If another value comes back, the
    // filter takes it and the list is filtered again.
    const QString subject = classresults::effectiveSubject(m_filters.subject, m_subjects);
    if (subject != m_filters.subject) {
        m_filters.subject = subject;
        emit subjectFilterChanged();
        // The list's own refilter is enough here, as shownChanged() follows below in any case.
        m_shown->refilter();
    }
    shownChanged();
}

bool ResultsTabController::passes(const QVariantList &values) const
{
    using classresults::all;
    // All three filters must agree, and "all" switches one off: with class SS2 and subject Physics
    // set and level on all, a row passes if it is SS2 Physics of any level.
    return (m_filters.level == all || text(values, ExamLevelId) == m_filters.level) &&
           (m_filters.classLevel == all || text(values, ClassLevel) == m_filters.classLevel) &&
           (m_filters.subject == all || text(values, SubjectName) == m_filters.subject);
}

void ResultsTabController::refilter()
{
    // The list is filtered first, because the figures are counted from what it then shows.
    m_shown->refilter();
    shownChanged();
}

void ResultsTabController::setLevelFilter(const QString &level)
{
    // Setting the same value again does no filtering and sends no signal.
    if (level == m_filters.level) return;
    m_filters.level = level;
    emit levelFilterChanged();
    refilter();
}

void ResultsTabController::setClassFilter(const QString &classLevel)
{
    if (classLevel == m_filters.classLevel) return;
    m_filters.classLevel = classLevel;
    emit classFilterChanged();
    refilter();
}

void ResultsTabController::setSubjectFilter(const QString &subject)
{
    if (subject == m_filters.subject) return;
    m_filters.subject = subject;
    emit subjectFilterChanged();
    refilter();
}

void ResultsTabController::setSearchText(const QString &text)
{
    if (text == m_filters.search) return;
    m_filters.search = text;
    emit searchTextChanged();
    // The search is applied by the list itself, not by passes(); the copy in m_filters also goes
    // into the PDF's filter summary.
    m_shown->setSearch(text);
    shownChanged();
}

void ResultsTabController::shownChanged()
{
    // Numbers only: the shown rows are read in place, no row is copied.
    ResultFigures figures;
    double sum = 0;
    int passes = 0;
    for (int i = 0; i < m_shown->count(); ++i) {
        // sourceRow turns a position in the filtered list into one in m_all.
        const SessionResultRow &row = m_all.at(m_shown->sourceRow(i));
        const double percent = NigerianGrading::percentage(row.correctCount, row.totalQuestions);
        sum += percent;
        figures.highestScore = std::max(figures.highestScore, percent);
        // Both limits are inclusive. Papers at 40, 50 and 75 percent give two passes and one
        // distinction, an average of 55 and a pass rate of about 66.7.
        if (percent >= 50) ++passes;
        if (percent >= 70) ++figures.distinctions;
    }
    figures.attempts = m_shown->count();
    // With nothing shown the divisions are skipped, and average and pass rate keep their initial
    // values.
    if (figures.attempts > 0) {
        // The mean of the papers' percentages, each paper weighing the same: 50 and 100 percent
        // average to 75 however many questions each had.
        figures.classAverage = sum / figures.attempts;
        figures.passRate = double(passes) / figures.attempts * 100.0;
    }
    // The displayed texts are compared rather than the raw numbers, so a change lost in rounding
    // does not refresh the tiles.
    const bool tilesMoved = figures.attempts != m_figures.attempts ||
                            figures.classAverageText() != m_figures.classAverageText() ||
                            figures.highestScoreText() != m_figures.highestScoreText() ||
                            figures.passRateText() != m_figures.passRateText();
    // Stored before the signal, because tiles() reads m_figures when the view asks again.
    m_figures = figures;
    if (tilesMoved) emit tilesChanged();
    if (m_shown->count() != m_shownCount) {
        m_shownCount = m_shown->count();
        emit headingChanged();
    }
    // m_canExport is only the value last announced; the export methods ask canExport() itself.
    if (canExport() != m_canExport) {
        m_canExport = canExport();
        emit canExportChanged();
    }
}

QList<SessionResultRow> ResultsTabController::shownRows() const
{
    QList<SessionResultRow> shown;
    shown.reserve(m_shown->count());
    for (int i = 0; i < m_shown->count(); ++i) {
        const SessionResultRow &row = m_all.at(m_shown->sourceRow(i));
        // Checks in debug builds that both lists still hold the same paper at this position.
        Q_ASSERT(row.sessionId == m_papers->key(m_shown->sourceRow(i)));
        shown.append(row);
    }
    return shown;
}

QVariantList ResultsTabController::levelChoices() const
{
    QVariantList choices{choice(QStringLiteral("All Exam Levels"), classresults::all)};
    const auto &levels = m_services.levels->value();
    // Until the levels have loaded there is no value, and the list holds just the "all" entry.
    for (const db::ExamLevel &level : levels.value_or(QList<db::ExamLevel>()))
        choices.append(choice(level.shortName, level.id));
    return choices;
}

QVariantList ResultsTabController::classChoices()
{
    QVariantList choices{choice(QStringLiteral("All Classes"), classresults::all)};
    for (const QString &level : NigerianCurriculum::classLevels()) choices.append(choice(level, level));
    // Added by hand after the curriculum's classes. passes() compares the value with a paper's
    // class exactly, so the spelling matters.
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
    return QStringLiteral("Class Results & Export (%1)").arg(m_shown->count());
}

QVariantList ResultsTabController::tiles() const
{
    const auto tile = [](const QString &title, const QString &value) {
        return QVariantMap{{QStringLiteral("title"), title}, {QStringLiteral("value"), value}};
    };
    // The 50 in the last title repeats the limit in shownChanged(); the two have to change
    // together.
    return {tile(QStringLiteral("Completed Attempts"), QString::number(m_figures.attempts)),
            tile(QStringLiteral("Class Average"), m_figures.classAverageText()),
            tile(QStringLiteral("Highest Score"), m_figures.highestScoreText()),
            tile(QStringLiteral("Pass Rate (>=50%)"), m_figures.passRateText())};
}

QUrl ResultsTabController::documentsFolder()
{
    return documentsFolderUrl();
}

QString ResultsTabController::stamp() const
{
    return m_services.clock.now().toString(QStringLiteral("yyyyMMdd_HHmm"));
}

bool ResultsTabController::isShown() const
{
    // Given to m_export in the constructor as its test of whether this view is on screen.
    return m_services.router.screen() == QLatin1String("AdminDashboardScreen");
}

void ResultsTabController::exportCsv()
{
    if (!canExport()) return;
    // A copy taken now, so papers that arrive or filters that change during the export do not
    // affect the file.
    const QList<SessionResultRow> rows = shownRows();
    // Must be set before start(), since the handler of pathRequested reads it.
    m_pendingExtension = QStringLiteral("csv");
    // The text is built on a pool thread from its own copy of the rows, without touching the
    // controller.
    m_export.start([rows] { return QtConcurrent::run([rows] { return ResultExporter::buildClassResultsCsv(rows).toUtf8(); }); },
                   {QStringLiteral("Export Class CBT Results (CSV)"),
                    QStringLiteral("orvane_class_results_%1.csv").arg(stamp()),
                    [n = rows.size()](const QString &path) {
                        // The row count was taken when the export began, so it matches the file
                        // and not the present list.
                        return QStringLiteral("CSV exported (%1 rows) to %2").arg(n).arg(path);
                    },
                    QStringLiteral("Could not export CSV: %1")});
}

void ResultsTabController::exportPdf()
{
    if (!canExport()) return;
    const QList<SessionResultRow> rows = shownRows();
    // The summary and the branding are read here, before the work starts, so the sheet describes
    // the filters its rows were taken with. Missing levels count as an empty list.
    const QString summary = classresults::filterSummary(
        m_filters, m_services.levels->value().value_or(QList<db::ExamLevel>()));
    const SchoolBranding branding = m_services.settings.schoolBrandingProvider();
    m_pendingExtension = QStringLiteral("pdf");
    // The capture copies branding, summary and rows. The builder's result is returned directly,
    // without the QtConcurrent call the CSV needs.
    m_export.start([=] { return ResultExporter::buildClassResultsPdf(branding, summary, rows); },
                   {QStringLiteral("Export Printable Class Results Sheet (PDF)"),
                    QStringLiteral("orvane_class_results_%1.pdf").arg(stamp()),
                    [](const QString &path) { return QStringLiteral("PDF Results Sheet saved to %1").arg(path); },
                    QStringLiteral("Could not export PDF: %1")});
}

void ResultsTabController::inspect(const QString &sessionId)
{
    // The session id becomes the last part of the review route.
    m_services.router.push(QStringLiteral("/review/") + sessionId);
}

} // namespace orvane
