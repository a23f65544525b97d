/*
 * Turns the state of one ExamController into what the exam screen shows and passes keys, dialog
 * answers and exit requests back to it. Each stateChanged or clockChanged of the controller is
 * forwarded to the view and then runs react(), which decides on navigation to the review, the
 * submit error notice and the time warnings. Since react() runs very often, it keeps its last
 * readings and flags in members so that each event is acted on once. Navigation and notices are
 * put off to a later turn of the event loop, while leaving waits until the controller reports its
 * progress save as finished.
 */
#include "examscreencontroller.h"

#include "app/appcontext.h"

#include <QGuiApplication>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace orvane {

// AppContext must already exist here: its instance and the first four services are dereferenced
// unchecked. Accessibility and speech stay pointers and are tested for null wherever they are
// used.
ExamScreenController::ExamScreenController(QObject *parent)
    : ExamScreenController({*AppContext::instance()->settings(), *AppContext::instance()->currentStudent(),
                            *AppContext::instance()->router(), *AppContext::instance()->notices(),
                            AppContext::instance()->accessibility(), AppContext::instance()->speech()},
                           parent)
{
}

ExamScreenController::ExamScreenController(Services services, QObject *parent)
    : QObject(parent), m_services(services),
      m_paletteCells(new LiveListModel({"number", "answered", "flagged", "current"}, this))
{
    connect(&m_services.settings, &SettingsProviders::brandingChanged, this, &ExamScreenController::changed);
    connect(&m_services.student, &CurrentStudentNotifier::changed, this, &ExamScreenController::changed);
    if (m_services.accessibility)
        connect(m_services.accessibility, &AccessibilitySettings::highContrastChanged, this,
                &ExamScreenController::applyContrast);
    // Progress is saved whenever the window stops being the active one (switched away,
    // minimised, the machine suspending).
    if (qGuiApp) {
        connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            if (state != Qt::ApplicationActive && m_controller) m_controller->persistProgress();
        });
    }
}

ExamScreenController::~ExamScreenController()
{
    // A Retry left on screen would submit a paper nobody is looking at any more.
    Notices *notices = &m_services.notices;
    // Comparing the text leaves a persistent notice raised by someone else in place.
    if (!m_errorNotice.isEmpty() && notices->persistent() && notices->text() == m_errorNotice) notices->dismiss();
}

QString ExamScreenController::formatSeconds(int seconds)
{
    // Negative input shows as 00:00. 3725 gives 1 hour, 62 % 60 = 2 minutes and 5 seconds, so
    // "01:02:05"; 754 has no hour part and gives "12:34".
    seconds = std::max(seconds, 0);
    const int hours = seconds / 3600;
    const int minutes = seconds / 60 % 60;
    const int secs = seconds % 60;
    const auto two = [](int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
    if (hours > 0) return two(hours) + QLatin1Char(':') + two(minutes) + QLatin1Char(':') + two(secs);
    return two(minutes) + QLatin1Char(':') + two(secs);
}

void ExamScreenController::setController(ExamController *controller)
{
    if (controller == m_controller) return;
    // Without this the previous controller would go on driving react() and the view for a paper
    // this screen has left.
    if (m_controller) disconnect(m_controller, nullptr, this, nullptr);
    m_controller = controller;
    m_lastSubmitError.clear();
    // An empty reading makes the next timed react() take the clock as a starting point, so the old
    // paper's time is never compared with the new one's.
    m_lastRemaining.reset();
    m_fiveMinuteWarned = false;
    m_oneMinuteWarned = false;
    if (m_controller) {
        connect(m_controller, &ExamController::stateChanged, this, [this] {
            refreshPalette();
            emit changed();
            emit clockChanged();
            react();
        });
        connect(m_controller, &ExamController::clockChanged, this, [this] {
            emit clockChanged();
            react();
        });
    }
    applyContrast();
    refreshPalette();
    emit controllerChanged();
    emit changed();
    emit clockChanged();
    // The controller may be shared and already loaded, or even submitted, so its present state is
    // handled now and not only at its next signal.
    react();
}

void ExamScreenController::applyContrast()
{
    if (m_controller && m_services.accessibility)
        m_controller->setHighContrast(m_services.accessibility->highContrast());
}

void ExamScreenController::refreshPalette()
{
    QList<LiveListModel::Row> rows;
    // Points into the controller's own optional, so it is used only within this call and not kept.
    const ExamViewState *state = m_controller && m_controller->state() ? &*m_controller->state() : nullptr;
    if (state && state->bundle) {
        const auto &items = state->bundle->items;
        rows.reserve(items.size());
        for (qsizetype i = 0; i < items.size(); ++i) {
            const db::SessionAnswer &answer = items[i].answer;
            // The answer id identifies the row, and the values must follow the role order given to
            // the model in the constructor: number, answered, flagged, current. Index 0 is shown
            // as number 1. With no bundle the list stays empty, which clears the palette.
            rows.append({QString::number(answer.id),
                         {int(i + 1), answer.selectedOption.has_value(), answer.isFlagged,
                          i == state->currentIndex}});
        }
    }
    m_paletteCells->setRows(std::move(rows));
}

void ExamScreenController::setWindowWidth(qreal width)
{
    if (qFuzzyCompare(width, m_windowWidth)) return;
    m_windowWidth = width;
    emit layoutChanged();
    emit changed(); // the subtitle and the exit label follow the width
}

QString ExamScreenController::headerTitle() const
{
    if (!m_controller) return {};
    return QStringLiteral("%1 (%2)").arg(m_controller->subjectName(), m_controller->yearLabel());
}

QString ExamScreenController::headerSubtitle() const
{
    if (!m_controller) return {};
    return headerContext() + QStringLiteral(" • ") + headerCandidate();
}

QString ExamScreenController::headerContext() const
{
    if (!m_controller) return {};
    // A narrow window drops the school name and keeps only the exam title.
    if (!medium()) return m_controller->examTitle();
    return m_services.settings.schoolNameProvider() + QStringLiteral(" • ") + m_controller->examTitle();
}

QString ExamScreenController::headerCandidate() const
{
    return candidateName() + candidateClass();
}

QString ExamScreenController::candidateName() const
{
    const CurrentStudentNotifier *student = &m_services.student;
    if (student->signedIn()) return student->displayName();
    if (m_controller && m_controller->state() && m_controller->state()->bundle) {
        // Trimming first makes a name of blanks count as missing, so it falls through to the
        // default below.
        const QString guest = m_controller->state()->bundle->session.guestName.value_or(QString()).trimmed();
        if (!guest.isEmpty()) return guest;
    }
    return QStringLiteral("Guest Candidate");
}

QString ExamScreenController::candidateClass() const
{
    const CurrentStudentNotifier *student = &m_services.student;
    if (!student->signedIn() || student->classLevel().isEmpty()) return {};
    return QStringLiteral(" (%1)").arg(student->classLevel());
}

QByteArray ExamScreenController::logoBytes() const
{
    return m_services.settings.schoolLogoBytesProvider().value_or(QByteArray());
}

QString ExamScreenController::exitButtonText() const
{
    if (!medium()) return QStringLiteral("Exit");
    return m_controller && m_controller->isTimed() ? QStringLiteral("Leave Exam") : QStringLiteral("Save & Exit");
}

QString ExamScreenController::clockText() const
{
    if (!m_controller) return {};
    if (m_controller->isTimed()) return formatSeconds(m_controller->remainingSeconds());
    return QStringLiteral("Study ") + formatSeconds(m_controller->elapsedSeconds());
}

QString ExamScreenController::spokenClock() const
{
    if (!m_controller) return {};
    const bool timed = m_controller->isTimed();
    // Zero units after the largest one are still spoken: 3725 reads "1 hour 2 minutes 5 seconds"
    // and 3600 reads "1 hour 0 minutes 0 seconds". Below a minute only the seconds are given.
    const int seconds = std::max(0, timed ? m_controller->remainingSeconds() : m_controller->elapsedSeconds());
    const auto count = [](int n, QLatin1String unit) {
        return QStringLiteral("%1 %2%3").arg(n).arg(unit, n == 1 ? QString() : QStringLiteral("s"));
    };
    QStringList parts;
    if (seconds >= 3600) parts << count(seconds / 3600, QLatin1String("hour"));
    if (seconds >= 60) parts << count(seconds % 3600 / 60, QLatin1String("minute"));
    parts << count(seconds % 60, QLatin1String("second"));
    return (timed ? QStringLiteral("Time remaining ") : QStringLiteral("Study time ")) + parts.join(QLatin1Char(' '));
}

bool ExamScreenController::timeWarning() const
{
    // Exactly 300 seconds is not yet a warning; 299 is. It stays true below 60, where
    // timeCritical() is true as well, so a view that tells them apart has to test the critical one
    // first.
    return m_controller && m_controller->isTimed() && m_controller->remainingSeconds() < 300;
}

bool ExamScreenController::timeCritical() const
{
    return m_controller && m_controller->isTimed() && m_controller->remainingSeconds() < 60;
}

QString ExamScreenController::paletteSummary() const
{
    if (!m_controller) return {};
    const int total = m_controller->questionCount();
    const int answered = m_controller->answeredCount();
    return QStringLiteral("Answered: %1/%2 • Left: %3 • Flagged: %4")
        .arg(answered)
        .arg(total)
        .arg(total - answered)
        .arg(m_controller->flaggedCount());
}

QString ExamScreenController::optionKeysHint() const
{
    // Only A to E select an option; a question may have fewer (or, oddly, other) letters.
    QList<QChar> letters;
    if (m_controller && m_controller->state()) {
        if (const ExamQuestionItem *item = m_controller->state()->currentItem()) {
            for (const auto &option : item->options) {
                if (option.first.size() == 1 && option.first.at(0) >= QLatin1Char('A') &&
                    option.first.at(0) <= QLatin1Char('E'))
                    letters << option.first.at(0);
            }
        }
    }
    const QString dash = QString::fromUtf8(" \u2013 ");
    if (letters.isEmpty()) return QStringLiteral("A") + dash + QStringLiteral("D");
    // Options need not arrive in letter order, and only the ends of the range are shown: C, A, B
    // gives "A – C", while a single letter stands alone. With no usable letter the hint falls back
    // to A – D.
    std::sort(letters.begin(), letters.end());
    if (letters.first() == letters.last()) return QString(letters.first());
    return QString(letters.first()) + dash + QString(letters.last());
}

QString ExamScreenController::homeLocation() const
{
    return m_services.student.signedIn() ? QStringLiteral("/student") : QStringLiteral("/");
}

bool ExamScreenController::handleKey(int key, int modifiers, bool autoRepeat)
{
    // Returning false reports the key as not handled. Held-down keys are dropped so that one long
    // press cannot run through several questions or flip the flag repeatedly, and nothing may
    // change the paper while the submit dialog is open or a submission is running.
    if (!m_controller || !m_controller->state() || autoRepeat || m_submitDialogOpen ||
        m_controller->isSubmitting())
        return false;
    // Leaves combinations such as Ctrl+A to others; Shift is let through.
    if (modifiers & (Qt::MetaModifier | Qt::ControlModifier | Qt::AltModifier)) return false;
    const ExamQuestionItem *item = m_controller->state()->currentItem();
    if (key >= Qt::Key_A && key <= Qt::Key_E && item) {
        // Key_C lies 2 above Key_A, so the letter becomes "C". It must equal an option's letter
        // exactly; D on a question with only A to C matches nothing, reaches the switch and
        // returns false.
        const QString letter(QChar(QLatin1Char(char('A' + (key - Qt::Key_A)))));
        for (const auto &option : item->options) {
            if (option.first == letter) {
                m_controller->selectOption(letter);
                return true;
            }
        }
    }
    switch (key) {
    case Qt::Key_N:
    case Qt::Key_Right:
        m_controller->next();
        return true;
    case Qt::Key_P:
    case Qt::Key_Left:
        m_controller->previous();
        return true;
    case Qt::Key_F:
        m_controller->toggleFlag();
        return true;
    case Qt::Key_S:
        requestSubmit();
        return true;
    default:
        return false;
    }
}

void ExamScreenController::requestSubmit()
{
    if (m_submitDialogOpen) return;
    // While this is set, handleKey() ignores all keys and further requests do nothing, so the
    // dialog must report back through closeSubmitDialog() on cancel as well as on confirm.
    m_submitDialogOpen = true;
    emit submitDialogOpenChanged();
    emit submitDialogRequested();
}

void ExamScreenController::closeSubmitDialog(bool confirmed)
{
    if (!m_submitDialogOpen) return;
    // Cleared before submit(), so the handlers that submission triggers already see the dialog as
    // closed. A second close finds the flag down and cannot submit again.
    m_submitDialogOpen = false;
    emit submitDialogOpenChanged();
    emit focusRequested();
    if (confirmed && m_controller) m_controller->submit();
}

void ExamScreenController::requestExit()
{
    if (m_leaving || (m_controller && m_controller->isSubmitting())) return;
    if (m_controller && m_controller->isTimed()) {
        emit leaveConfirmationRequested();
        return;
    }
    leave();
}

void ExamScreenController::closeLeaveDialog(bool confirmed)
{
    emit focusRequested();
    // Checked again because a timed paper can run out and start submitting while the question was
    // on screen; leaving then would cut across that submission.
    if (confirmed && !(m_controller && m_controller->isSubmitting())) leave();
}

void ExamScreenController::leave()
{
    if (m_leaving) return;
    // Settled before the save starts, so a sign-in change during the save does not alter the
    // destination.
    const QString home = homeLocation();
    if (!m_controller) {
        goHome(home);
        return;
    }
    m_leaving = true;
    // Connected before saveAndExit(), since a save that finishes at once could emit exitSaved
    // inside that call and the screen would never go home. The connection serves one signal only.
    connect(m_controller, &ExamController::exitSaved, this, [this, home] { goHome(home); },
            Qt::SingleShotConnection);
    m_controller->saveAndExit();
}

void ExamScreenController::retry()
{
    if (m_controller) m_controller->load();
}

void ExamScreenController::goHome(const QString &location)
{
    m_services.router.go(location);
}

void ExamScreenController::later(std::function<void()> fn)
{
    // After the current frame; dropped when the screen is gone by then.
    QTimer::singleShot(0, this, std::move(fn));
}

void ExamScreenController::react()
{
    if (!m_controller || !m_controller->hasState()) return;
    if (m_controller->isSubmitted()) {
        if (m_reviewScheduled) return;
        // Further state or clock signals can arrive before the delayed navigation runs; this keeps
        // it to a single one.
        m_reviewScheduled = true;
        const QString location = QStringLiteral("/review/") + m_controller->sessionId();
        later([this, location] { m_services.router.go(location); });
        return;
    }

    const QString error = m_controller->submitError();
    if (error != m_lastSubmitError) {
        // The empty text is stored too, so an error that was cleared and then comes back with the
        // same wording raises the notice again.
        m_lastSubmitError = error;
        if (!error.isEmpty()) {
            later([this, error, controller = m_controller] {
                // Set only when the notice is really shown, which is what the destructor compares
                // against.
                m_errorNotice = error;
                m_services.notices.showPersistent(error, QStringLiteral("Retry"), [controller] {
                    if (controller) controller->submit();
                });
            });
        }
    }

    if (!m_controller->isTimed()) return;
    // A warning marks the clock crossing 5:00 or 1:00 while the paper is on screen; a paper
    // opened (or resumed) past a mark does not announce it.
    const int remaining = m_controller->remainingSeconds();
    // Stores the new reading and hands back the previous one; empty means this is the first for
    // this paper.
    const std::optional<int> before = std::exchange(m_lastRemaining, remaining);
    if (!before) {
        // Opened at 200 seconds, the five-minute mark counts as already given while the one-minute
        // mark is still to come; opened at 45, both are spent.
        m_fiveMinuteWarned = remaining <= 300;
        m_oneMinuteWarned = remaining <= 60;
        return;
    }
    // The lower bound keeps a clock that jumps, say from 400 to 50, from announcing five minutes;
    // it goes straight to the one-minute warning. A step from 301 to 300 fires here.
    if (!m_fiveMinuteWarned && remaining > 60 && remaining <= 300) {
        m_fiveMinuteWarned = true;
        warn(fiveMinuteWarning, true);
    } else if (!m_oneMinuteWarned && remaining > 0 && remaining <= 60) {
        m_oneMinuteWarned = true;
        warn(oneMinuteWarning, true);
    } else if (remaining == 0 && *before > 0) {
        // The clock ran out on screen; the submission has started and the review follows.
        warn(timeUpAnnouncement, false);
    }
}

void ExamScreenController::warn(const QString &text, bool asNotice)
{
    if (asNotice) later([this, text] { m_services.notices.show(text); });
    // The signal goes out only when the text differs, but the speech below is not tied to that
    // check and depends only on the two services and the student's setting.
    if (m_announcement != text) {
        m_announcement = text;
        emit announcementChanged();
    }
    if (m_services.speech && m_services.accessibility && m_services.accessibility->speakTimeWarnings())
        m_services.speech->say(text);
}

} // namespace orvane
