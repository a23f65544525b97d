/*
 * Drives the review of one paper. Setting the session id starts a load through the report
 * provider; its answer sets the state, and the getters compute their texts and colours from the
 * held report on each read. Question cards are filled only for a completed paper and are shown
 * through a filter over the same rows. A paper still in progress sends the student back to the
 * exam instead. State and report must be set before the cards are refreshed and the signals
 * emitted, since all of those read them.
 */
#include "reviewscreencontroller.h"

#include "app/appcontext.h"
#include "core/utils/continuation.h"
#include "core/platform/localfiles.h"
#include "core/constants/nigeriangrading.h"
#include "core/export/resultexporter.h"
#include "core/export/resultformat.h"
#include "features/practice/data/sessionstatus.h"

#include <QColor>
#include <QCoreApplication>
#include <QPointer>
#include <QRegularExpression>
#include <QTimer>

#include <cmath>

namespace orvane {

namespace {

const QColor bandGreen(0xFF15803D);
const QColor bandAmber(0xFFD97706);
const QColor bandRed(0xFFB91C1C);

// These texts are both shown on the cards and compared by the filter, so refreshCards and passes
// must use the same constants. Rewording one here keeps the two in step.
const QString correctText = QStringLiteral("Correct");
const QString incorrectText = QStringLiteral("Incorrect");
const QString skippedText = QStringLiteral("Skipped");

// Whether a card with this outcome text and flag passes the filter.
bool passes(ReviewScreenController::ReviewFilter filter, const QString &outcome, bool flagged)
{
    using F = ReviewScreenController::ReviewFilter;
    switch (filter) {
    case F::All: return true;
    case F::Incorrect: return outcome == incorrectText;
    case F::Correct: return outcome == correctText;
    case F::Skipped: return outcome == skippedText;
    case F::Flagged: return flagged;
    }
    // Reached only by a value outside the enumeration, which then matches no card.
    return false;
}

} // namespace

ReviewScreenController::ReviewScreenController(QObject *parent)
    : ReviewScreenController(
          [] {
              // Needs an existing AppContext, as the instance is dereferenced at once. Most of the
              // services are held by reference and must outlive this controller.
              AppContext &app = *AppContext::instance();
              return Services{app.reviewReportProvider(), *app.currentStudent(), app.allStudents(),
                              *app.settings(),            *app.router(),         *app.notices()};
          }(),
          parent)
{
}

// Services is moved into m_services, the first member, so later initialisers have to read
// m_services and not the parameter. The field names given to the card model fix the order in which
// refreshCards must list its values.
ReviewScreenController::ReviewScreenController(Services services, QObject *parent)
    : QObject(parent), m_services(std::move(services)),
      m_cards(new LiveListModel({"number", "topic", "outcome", "passage", "questionText", "options", "explanation",
                                 "flagged"},
                                this)),
      m_questions(new LiveListFilter(m_cards, {}, this)),
      m_export(m_services.notices, [this] { return isShown(); })
{
    // The column positions are looked up once here, so the predicate can index a row's values
    // directly for each card.
    const int outcome = m_cards->field("outcome");
    const int flagged = m_cards->field("flagged");
    // The predicate reads m_filter at the time of each call, so a new filter needs only a refilter
    // and no new predicate.
    m_questions->setPredicate([this, outcome, flagged](const LiveListModel &cards, int row) {
        const QVariantList &values = cards.rows().at(row).values;
        return passes(m_filter, values.at(outcome).toString(), values.at(flagged).toBool());
    });
    connect(&m_export, &ExportFlow::runningChanged, this, &ReviewScreenController::changed);
    connect(&m_export, &ExportFlow::pathRequested, this, &ReviewScreenController::saveDialogRequested);
    // Signing in or out alters studentSignedIn, which is announced through the shared changed
    // signal.
    connect(&m_services.student, &CurrentStudentNotifier::changed, this, &ReviewScreenController::changed);
}

void ReviewScreenController::setSessionId(const QString &id)
{
    // Assigning the same id again does not reload; retry is the way to force that.
    if (id == m_sessionId) return;
    m_sessionId = id;
    load();
}

void ReviewScreenController::load()
{
    // Each load takes a new number, and its callbacks act only while that number is still the
    // latest. If load 1 answers after load 2 has begun, 1 no longer equals 2 and the answer is
    // ignored.
    const int generation = ++m_loadGeneration;
    m_state = State::Loading;
    // The old report goes before the signals are sent, so the previous paper's score and cards are
    // not shown while the new one loads.
    m_report.reset();
    refreshCards();
    emit changed();
    emit contentChanged();
    // A later load (another session) drops the answer of this one.
    whenDone(
        m_services.reports.report(m_sessionId), this,
        [generation](ReviewScreenController *self, const std::optional<ReviewReport> &report) {
            if (generation == self->m_loadGeneration) self->loaded(report);
        },
        [generation](ReviewScreenController *self, const QString &) {
            if (generation == self->m_loadGeneration) self->loadFailed();
        });
}

void ReviewScreenController::loadFailed()
{
    // Clearing the report makes the getters return empty values, and the refresh below then
    // empties the card list.
    m_report.reset();
    m_state = State::Failed;
    refreshCards();
    emit changed();
    emit contentChanged();
}

void ReviewScreenController::loaded(const std::optional<ReviewReport> &report)
{
    m_report = report;
    // A load that succeeds with no value means there is no such session, which is kept apart from
    // a load that failed.
    if (!m_report)
        m_state = State::NotFound;
    else if (m_report->bundle.session.status == sessionstatus::completed)
        m_state = State::Completed;
    else
        m_state = State::InProgress;
    if (m_state == State::InProgress && !m_redirectScheduled) {
        // Answers stay hidden until submission: send the student back to the paper once.
        m_redirectScheduled = true;
        // The zero timer delays the navigation until control is back in the event loop, after the
        // signals below have gone out. The user may have left by then, so the route is checked
        // again before moving.
        QTimer::singleShot(0, this, [this] {
            if (isShown()) returnToExam();
        });
    }
    refreshCards();
    emit changed();
    emit contentChanged();
}

bool ReviewScreenController::isShown() const
{
    // Compares the whole route including the id, so a review of another paper does not count as
    // this one being shown. The export flow is given the same check.
    return m_services.router.location() == QStringLiteral("/review/") + m_sessionId;
}

bool ReviewScreenController::studentSignedIn() const
{
    return m_services.student.signedIn();
}

QString ReviewScreenController::headline() const
{
    if (!report()) return {};
    const db::ExamSession &s = report()->bundle.session;
    return QStringLiteral("%1 \u2022 %2 (%3)").arg(report()->bundle.examTitle, s.subjectName, s.yearLabel);
}

QString ReviewScreenController::scoreLine() const
{
    if (!report()) return {};
    const db::ExamSession &s = report()->bundle.session;
    // In "(%3%)" the last percent sign is literal. With 45 of 60 correct the line reads "Score: 45
    // / 60  (75.0%)".
    return QStringLiteral("Score: %1 / %2  (%3%)")
        .arg(s.correctCount)
        .arg(s.totalQuestions)
        .arg(resultformat::decimal(NigerianGrading::percentage(s.correctCount, s.totalQuestions), 1));
}

QStringList ReviewScreenController::countLabels() const
{
    if (!report()) return {};
    const ReviewReport &r = *report();
    return {QStringLiteral("Correct: %1").arg(r.bundle.session.correctCount),
            QStringLiteral("Wrong: %1").arg(r.incorrectCount), QStringLiteral("Skipped: %1").arg(r.skippedCount),
            QStringLiteral("Time: %1").arg(formatTimeUsed(r.bundle.session.elapsedSeconds))};
}

namespace {
// The one source for the code, remark and both colours, so they all describe the same grade.
NigerianGrade gradeOf(const db::ExamSession &s)
{
    return NigerianGrading::gradeForPercentage(NigerianGrading::percentage(s.correctCount, s.totalQuestions));
}
} // namespace

QString ReviewScreenController::gradeCode() const
{
    return report() ? gradeOf(report()->bundle.session).code : QString();
}

QString ReviewScreenController::gradeRemark() const
{
    if (!report()) return {};
    const db::ExamSession &s = report()->bundle.session;
    const NigerianGrade grade = gradeOf(s);
    return s.examLevelId == QLatin1String("junior_waec") ? grade.beceRemark : grade.remark;
}

QColor ReviewScreenController::gradeColor() const
{
    // Without a report this is an invalid QColor, not black or white.
    return report() ? QColor(gradeOf(report()->bundle.session).color) : QColor();
}

QColor ReviewScreenController::gradeBackground() const
{
    return report() ? QColor(gradeOf(report()->bundle.session).backgroundColor) : QColor();
}

QVariantList ReviewScreenController::topics() const
{
    QVariantList rows;
    if (!report()) return rows;
    for (const TopicPerformance &t : report()->topics) {
        const double percent = t.accuracyPercent();
        // The band is chosen from the unrounded percentage: 7 of 10 is exactly 70 and green, 16 of
        // 23 is 69.57 and amber, 4 of 9 is 44.4 and red.
        const QColor band = percent >= 70 ? bandGreen : percent >= 50 ? bandAmber : bandRed;
        rows.append(QVariantMap{
            {QStringLiteral("label"), t.topic},
            {QStringLiteral("fraction"), t.total == 0 ? 0.0 : double(t.correct) / t.total},
            {QStringLiteral("figures"),
             QStringLiteral("%1/%2 (%3%)").arg(t.correct).arg(t.total).arg(resultformat::decimal(percent, 0))},
            {QStringLiteral("color"), band},
        });
    }
    return rows;
}

QStringList ReviewScreenController::filterLabels() const
{
    const ReviewReport *r = report();
    // Applies the given picker to the report, or yields 0 when there is none, so the five chips
    // keep their places and read "(0)" while loading.
    const auto n = [r](auto pick) { return r ? pick(*r) : 0; };
    return {QStringLiteral("All (%1)").arg(n([](const ReviewReport &x) { return int(x.bundle.items.size()); })),
            QStringLiteral("Incorrect (%1)").arg(n([](const ReviewReport &x) { return x.incorrectCount; })),
            QStringLiteral("Correct (%1)").arg(n([](const ReviewReport &x) { return x.bundle.session.correctCount; })),
            QStringLiteral("Skipped (%1)").arg(n([](const ReviewReport &x) { return x.skippedCount; })),
            QStringLiteral("Flagged (%1)").arg(n([](const ReviewReport &x) { return x.flaggedCount; }))};
}

void ReviewScreenController::setFilter(ReviewFilter filter)
{
    if (filter == m_filter) return;
    m_filter = filter;
    // Refiltering comes before the signal, so whoever reacts to it finds the visible cards already
    // matching the new filter.
    m_questions->refilter();
    emit contentChanged();
}

void ReviewScreenController::refreshCards()
{
    QList<LiveListModel::Row> cards;
    // Reads m_state, so callers set the state first. In any other state the list stays empty,
    // which clears old cards and keeps the answers of an unfinished paper from being shown.
    if (report() && m_state == State::Completed) {
        for (const ExamQuestionItem &item : report()->bundle.items) {
            const AnswerOutcome outcome = answerOutcome(item);
            QVariantList options;
            for (const auto &[letter, text] : item.options) {
                QString mark = QStringLiteral("plain");
                // The correct option is tested first, so a right choice is never marked wrong.
                // With B correct and C chosen, A is plain, B correct and C wrong; for a skipped
                // question no option is marked wrong.
                if (letter == item.question.correctOption)
                    mark = QStringLiteral("correct");
                else if (item.answer.selectedOption == letter)
                    mark = QStringLiteral("wrong");
                options.append(QVariantMap{{QStringLiteral("label"), QStringLiteral("%1. %2").arg(letter, text)},
                                           {QStringLiteral("mark"), mark}});
            }
            const QString explanation = item.question.explanation.value_or(QString());
            // The answer's id is the row's key. The values must follow the field order given to
            // the model in the constructor, and orderIndex counts from 0 while the card's number
            // counts from 1.
            cards.append({QString::number(item.answer.id),
                          {item.answer.orderIndex + 1, item.question.topic.value_or(QString()),
                           outcome == AnswerOutcome::Correct     ? correctText
                           : outcome == AnswerOutcome::Incorrect ? incorrectText
                                                                 : skippedText,
                           item.question.passage.value_or(QString()), item.question.questionText, options,
                           explanation.trimmed().isEmpty() ? QString() : explanation, item.answer.isFlagged}});
        }
    }
    m_cards->setRows(std::move(cards));
}

QString ReviewScreenController::slipFileName(const QString &subjectName, const QString &yearLabel)
{
    static const QRegularExpression others(QStringLiteral("[^a-z0-9]+"));
    // Each run of other characters becomes one underscore, so "English Language" and "2019" give
    // "result_slip_english_language_2019.pdf". The year label is inserted unchanged.
    return QStringLiteral("result_slip_%1_%2.pdf").arg(subjectName.toLower().replace(others, QStringLiteral("_")), yearLabel);
}

QUrl ReviewScreenController::documentsFolder()
{
    return documentsFolderUrl();
}

void ReviewScreenController::retry()
{
    // The provider also keeps failed loads, so without this the same failure would come straight
    // back.
    m_services.reports.invalidate(m_sessionId);
    load();
}

void ReviewScreenController::goHome()
{
    m_services.router.go(studentSignedIn() ? QStringLiteral("/student") : QStringLiteral("/"));
}

void ReviewScreenController::practiceAgain()
{
    m_services.router.go(QStringLiteral("/practice/setup"));
}

void ReviewScreenController::returnHome()
{
    m_services.router.go(QStringLiteral("/"));
}

void ReviewScreenController::returnToExam()
{
    m_services.router.go(QStringLiteral("/exam/") + m_sessionId);
}

void ReviewScreenController::exportSlip()
{
    // Only the Completed state passes, and that state is set only with a report present, so
    // m_report can be dereferenced below.
    if (m_export.running() || !canExport()) return;
    const SchoolBranding branding = m_services.settings.schoolBrandingProvider();
    std::optional<QString> name;
    std::optional<QString> classLevel;
    if (const auto &user = m_services.student.value()) {
        name = user->displayName;
        classLevel = user->classLevel;
    }
    const db::ExamSession &session = m_report->bundle.session;
    // The student list is consulted only when the signed-in user gives no name and the paper has
    // an owner. If the list is not loaded or lacks the id, the name stays unset or empty and the
    // slip falls back to the session's guest name, then to "Guest Candidate".
    if ((!name || name->isEmpty()) && session.studentId) {
        const auto &students = m_services.students->value();
        for (const db::StudentUser &student : students.value_or(QList<db::StudentUser>())) {
            if (student.id != *session.studentId) continue;
            name = student.displayName;
            classLevel = student.classLevel;
            break;
        }
    }
    // A copy, because a new load may reset m_report while the slip is still being built. The
    // lambda captures this copy and the other values, not the controller.
    const ReviewReport report = *m_report;
    m_export.start([=] { return ResultExporter::buildStudentResultSlipPdf(branding, classLevel, name, report); },
                   {QStringLiteral("Save Candidate PDF Result Slip"), slipFileName(session.subjectName, session.yearLabel),
                    [](const QString &path) { return QStringLiteral("PDF Result Slip saved to %1").arg(path); },
                    QStringLiteral("Could not export PDF slip: %1")});
}

void ReviewScreenController::saveSlipTo(const QUrl &file)
{
    // The flow begun in exportSlip continues here with the chosen file.
    m_export.choose(file);
}

void ReviewScreenController::cancelSave()
{
    m_export.cancel();
}

} // namespace orvane
