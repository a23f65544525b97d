/*
 * Turns the signed-in student's live session query into the texts, flags and two row lists that
 * the home screen binds to. A change of student goes through followStudent, which swaps the query
 * being listened to; a change in the query goes through refreshLists, which sorts sessions by
 * status into the unfinished and completed models. Both paths refresh the models first and emit
 * the shared changed signal last. User actions either navigate through the router or, for discard,
 * run an asynchronous repository job. Discard does not edit the models itself, so a row leaves
 * only when the query delivers new data.
 */
#include "studentdashboardcontroller.h"

#include "app/appcontext.h"
#include "core/constants/nigeriangrading.h"
#include "core/export/resultformat.h"
#include "features/practice/data/examlook.h"
#include "features/practice/data/practicemode.h"
#include "features/practice/data/sessionstatus.h"

#include <QColor>
#include <QCoreApplication>

#include <algorithm>

namespace orvane {

namespace {
const QString bullet = QString::fromUtf8(" \u2022 ");

// The two-argument arg fills both places in one pass, so a "%2" inside a subject name stays as
// text.
QString titleOf(const db::ExamSession &session)
{
    return QStringLiteral("%1 (%2)").arg(session.subjectName, session.yearLabel);
}
} // namespace

StudentDashboardController::StudentDashboardController(QObject *parent)
    : StudentDashboardController(
          [] {
              // The instance is dereferenced at once, so the AppContext must exist before this
              // object is created. The sessionsOf lambda keeps a reference to it, so it must also
              // outlive the controller.
              AppContext &app = *AppContext::instance();
              return Services{app.practiceRepository(), *app.currentStudent(),
                              [&app](const QString &id) { return app.studentSessions(id); }, *app.router(),
                              *app.notices()};
          }(),
          parent)
{
}

StudentDashboardController::StudentDashboardController(Services services, QObject *parent)
    : QObject(parent), m_services(std::move(services)),
      m_unfinished(new LiveListModel({"sessionId", "title", "subtitle"}, this)),
      m_completed(new LiveListModel({"sessionId", "title", "subtitle", "gradeCode", "gradeColor", "gradeBackground"},
                                    this))
{
    connect(&m_services.student, &CurrentStudentNotifier::changed, this,
            &StudentDashboardController::followStudent);
    // The signal reports only later changes, so this call picks up a student who is already signed
    // in.
    followStudent();
}

void StudentDashboardController::followStudent()
{
    Sessions sessions = signedIn() ? m_services.sessionsOf(m_services.student.id()) : nullptr;
    // Getting the same query back keeps the existing connection. Connecting again would run the
    // handler twice for each change.
    if (sessions != m_sessions) {
        // The old query is shared and may live on elsewhere, so it must be cut off before its
        // pointer is replaced, or it would keep refreshing this screen.
        if (m_sessions) disconnect(m_sessions.get(), nullptr, this, nullptr);
        m_sessions = sessions;
        if (sessions)
            connect(sessions.get(), &db::LiveQueryBase::changed, this, [this] {
                refreshLists();
                emit changed();
            });
    }
    // Runs even when the query is unchanged, because the student's name or class may be what
    // changed.
    refreshLists();
    emit changed();
}

void StudentDashboardController::refreshLists()
{
    // A run still loading or failed leaves the last rows in place: the screen hides the lists
    // meanwhile, and a good result then changes only what differs.
    if (m_sessions && (m_sessions->hasError() || !m_sessions->value())) return;
    // Reached with a loaded value or with no query at all. Signed out, both lists stay empty and
    // setRows clears the previous student's rows.
    QList<LiveListModel::Row> unfinished;
    // The first item is the row's key; the values after it must follow the order of the role names
    // given in the constructor.
    for (const db::ExamSession &session : sessionsWithStatus(sessionstatus::inProgress))
        unfinished.append({session.id, {session.id, titleOf(session), unfinishedSubtitle(session)}});
    QList<LiveListModel::Row> completed;
    for (const db::ExamSession &session : sessionsWithStatus(sessionstatus::completed)) {
        const NigerianGrade grade =
            gradeForPercentage(NigerianGrading::percentage(session.correctCount, session.totalQuestions));
        completed.append({session.id,
                          {session.id, titleOf(session), completedSubtitle(session), grade.code, QColor(grade.color),
                           QColor(grade.backgroundColor)}});
    }
    m_unfinished->setRows(std::move(unfinished));
    m_completed->setRows(std::move(completed));
}

bool StudentDashboardController::signedIn() const
{
    return m_services.student.signedIn();
}

QString StudentDashboardController::avatarLetter() const
{
    return m_services.student.displayName().left(1).toUpper();
}

QString StudentDashboardController::welcomeText() const
{
    return QStringLiteral("Welcome, %1").arg(m_services.student.displayName());
}

QString StudentDashboardController::profileLine() const
{
    const CurrentStudentNotifier *student = &m_services.student;
    return QStringLiteral("Username: @%1%2Class: %3").arg(student->username(), bullet, student->classLevel());
}

bool StudentDashboardController::sessionsLoading() const
{
    return m_sessions && m_sessions->loading();
}

QString StudentDashboardController::sessionsError() const
{
    // An empty string means no error, which includes being signed out.
    if (!m_sessions || !m_sessions->hasError()) return {};
    return QStringLiteral("Failed to load history: %1").arg(m_sessions->error());
}

QList<db::ExamSession> StudentDashboardController::sessionsWithStatus(const QString &status) const
{
    QList<db::ExamSession> out;
    // Signed out, failed and not yet loaded all give an empty list, so discard also ignores
    // requests in those states.
    if (!m_sessions || m_sessions->hasError() || !m_sessions->value()) return out;
    for (const db::ExamSession &session : *m_sessions->value())
        if (session.status == status) out << session;
    return out;
}

QString StudentDashboardController::unfinishedSubtitle(const db::ExamSession &session)
{
    QString time;
    if (PracticeMode::isTimed(session.practiceMode)) {
        // A negative remainder counts as zero.
        const int seconds = std::max(session.remainingSeconds, 0);
        // Rounds up to whole minutes: 61 seconds gives 120 / 60 = 2, 60 gives 119 / 60 = 1, and 0
        // gives 0.
        time = QStringLiteral("%1 min remaining").arg((seconds + 59) / 60);
    } else {
        time = QStringLiteral("Untimed Study Mode");
    }
    // With 12 of 40 answered and 61 seconds left this starts "Answered 12/40 • 2 min remaining •
    // ", followed by the look's label.
    return QStringLiteral("Answered %1/%2%3%4%5%6")
        .arg(session.answeredCount)
        .arg(session.totalQuestions)
        .arg(bullet, time, bullet, ExamLook::fromId(session.examLook).label());
}

QString StudentDashboardController::completedSubtitle(const db::ExamSession &session)
{
    const double percentage = NigerianGrading::percentage(session.correctCount, session.totalQuestions);
    // Same calculation as in refreshLists, so the grade in the text and the grade colours of the
    // row agree.
    const NigerianGrade grade = gradeForPercentage(percentage);
    // A session without a completion time shows its last update instead.
    const QDateTime when = session.completedAt.value_or(session.updatedAt);
    // "AP": Qt's "a" would print the marker in lower case.
    return QStringLiteral("Score: %1/%2 (%3%)%4%5%6%7")
        .arg(session.correctCount)
        .arg(session.totalQuestions)
        .arg(resultformat::decimal(percentage, 1), bullet,
             grade.displayFor(session.examLevelId == resultformat::junior), bullet,
             resultformat::dateTime(when, QString::fromUtf8("d MMM yyyy \u2022 h:mm AP")));
}

void StudentDashboardController::goHome()
{
    m_services.router.go(QStringLiteral("/"));
}

void StudentDashboardController::newPractice()
{
    m_services.router.push(QStringLiteral("/practice/setup"));
}

void StudentDashboardController::signOut()
{
    // Signing out closes this screen (the guard leaves "/student"); use only locals after it.
    Router *router = &m_services.router;
    m_services.student.signOut();
    router->go(QStringLiteral("/"));
}

void StudentDashboardController::signIn()
{
    m_services.router.go(QStringLiteral("/auth"));
}

void StudentDashboardController::guestPractice()
{
    // newPractice uses the same route, so a changed path must be changed in both.
    m_services.router.go(QStringLiteral("/practice/setup"));
}

void StudentDashboardController::resume(const QString &sessionId)
{
    m_services.router.go(QStringLiteral("/exam/%1").arg(sessionId));
}

void StudentDashboardController::review(const QString &sessionId)
{
    m_services.router.push(QStringLiteral("/review/%1").arg(sessionId));
}

void StudentDashboardController::discard(const QString &sessionId)
{
    // Only a session that the loaded list shows as in progress may be deleted; a completed or
    // unknown id is ignored.
    const auto unfinished = sessionsWithStatus(sessionstatus::inProgress);
    if (std::none_of(unfinished.begin(), unfinished.end(),
                     [&](const db::ExamSession &s) { return s.id == sessionId; }))
        return;
    // The notice and its Undo outlive this screen, so they hold the app's services, not this.
    PracticeRepository *repository = &m_services.repository;
    // Becomes null if the notices object is destroyed first, hence the checks in the callbacks.
    // The repository is a plain pointer and must outlive both jobs.
    QPointer<Notices> notices = &m_services.notices;
    // A failed discard is not reported: the card simply stays in the list.
    repository->discardSession(sessionId).then(
        QCoreApplication::instance(),
        [repository, notices](QFuture<std::optional<PracticeRepository::DiscardedSession>> done) {
            std::optional<PracticeRepository::DiscardedSession> discarded;
            try {
                done.waitForFinished(); // rethrows the job's error
                // A cancelled job can finish without a result, and result() needs one.
                if (done.resultCount() == 0) return;
                discarded = done.result();
            } catch (...) {
                return;
            }
            if (!discarded || !notices) return;
            // The deleted rows live only as long as the notice offers Undo.
            notices->show(discardedNotice, QStringLiteral("Undo"),
                          [repository, notices, kept = std::move(*discarded)] {
                              repository->restoreSession(kept).then(QCoreApplication::instance(),
                                                                    [notices](QFuture<void> restored) {
                                  try {
                                      // Rethrows a failed restore. Success needs no message.
                                      restored.waitForFinished();
                                  } catch (...) {
                                      // Undo may be pressed long after the discard, so the pointer
                                      // is checked again.
                                      if (notices) notices->show(restoreFailedNotice);
                                  }
                              });
                          });
        });
}

} // namespace orvane
