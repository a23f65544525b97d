/*
 * Runs one attempt at an exam paper for the view: it loads the paper, counts the seconds, records
 * answers and hands the paper in. A change to the paper is built as a new ExamViewState, shown
 * through publish() and then written by the repository without waiting. Answers whose writes fail
 * are remembered in m_unsaved and go out again with the next progress save or submission.
 * m_generation makes replies to an older load() void, and m_disposed does the same for load and
 * submit replies after dispose().
 */
#include "examcontroller.h"

#include "core/utils/continuation.h"
#include "features/practice/data/examlookpalette.h"
#include "features/practice/data/sessionstatus.h"

#include <QColor>
#include <QCoreApplication>
#include <QPointer>

#include <algorithm>

namespace orvane {

namespace {

// Meant for a future that has already finished, as in track(), where the wait returns at once; on
// a running one it would block the thread.
bool succeeded(QFuture<void> &future)
{
    try {
        future.waitForFinished(); // rethrows the job's error
        return true;
    } catch (...) {
        return false;
    }
}

// Runs fn(future) on the application's thread once the future has finished, failed or not,
// unless the controller is gone by then: for work that is followed up whatever its outcome
// (whenDone covers the rest). The application object is the context because a context
// destroyed before the future finishes is not allowed.
template <class T, class F> void whenFinished(QFuture<T> future, ExamController *controller, F fn)
{
    // The continuation takes the future itself and not its value, which is why it also runs after
    // a failure. The guard lets callers capture a bare this, because fn is not called once the
    // controller is destroyed.
    future.then(QCoreApplication::instance(),
                [guard = QPointer<ExamController>(controller), fn = std::move(fn)](QFuture<T> done) mutable {
                    if (guard) fn(done);
                });
}

} // namespace

ExamController::ExamController(QString sessionId, ExamRepository &repository, const Clock &clock, Ticks ticks,
                               QObject *parent)
    : QObject(parent), m_sessionId(std::move(sessionId)), m_repository(repository), m_clock(clock), m_ticks(ticks)
{
    m_timer.setInterval(1000);
    connect(&m_timer, &QTimer::timeout, this, &ExamController::tick);
    connect(this, &ExamController::stateChanged, this, &ExamController::paletteChanged); // the look may change
}

ExamController::~ExamController()
{
    dispose();
}

// Final: nothing clears m_disposed again, and load() returns at once afterwards. It does not save
// progress; saveAndExit() does that.
void ExamController::dispose()
{
    stopClock();
    m_disposed = true;
}

void ExamController::load()
{
    if (m_disposed) return;
    // Each load gets its own number. If load() is called again before the first reply arrives,
    // that reply carries the older number and is dropped.
    const int generation = ++m_generation;
    stopClock();
    m_loading = true;
    m_loadError.clear();
    // Clears the old paper before the signals go out, so the view reads empty values while
    // loading.
    m_state.reset();
    emit stateChanged();
    emit clockChanged();

    whenDone(
        m_repository.loadSession(m_sessionId), this,
        [generation](ExamController *self, const std::optional<ExamSessionBundle> &bundle) {
            if (self->m_disposed || generation != self->m_generation) return;
            if (!bundle) {
                // Cleared before publish(), whose signals make the view read the loading flag. A
                // missing session is a state of its own, and m_loadError stays empty.
                self->m_loading = false;
                self->publish(ExamViewState::notFound(self->m_sessionId));
                return;
            }
            self->finishLoading(*bundle);
        },
        [generation](ExamController *self, const QString &error) {
            if (self->m_disposed || generation != self->m_generation) return;
            self->m_loading = false;
            self->m_loadError = error;
            emit self->stateChanged();
        });
}

// Ends in one of three ways: an overdue paper is scored before it is shown, a completed one is
// shown with the clock stopped, and any other is shown with the clock running.
void ExamController::finishLoading(const ExamSessionBundle &bundle)
{
    const db::ExamSession &session = bundle.session;
    const int count = int(bundle.items.size());
    ExamViewState state;
    state.sessionId = m_sessionId;
    state.bundle = bundle;
    // The empty paper needs its own case because std::clamp requires the upper bound not to be
    // below the lower, and count - 1 would be -1. With 40 questions, a stored index of 52 becomes
    // 39.
    state.currentIndex = count == 0 ? 0 : std::clamp(session.currentIndex, 0, count - 1);
    state.remainingSeconds = session.remainingSeconds;
    state.elapsedSeconds = session.elapsedSeconds;
    state.isSubmitted = session.status == sessionstatus::completed;

    // Only these sessions have their times worked out from the deadline; the others keep the
    // stored seconds.
    const bool running = session.status == sessionstatus::inProgress && state.isTimed() && session.deadlineAt;
    if (running) {
        const int left = secondsToDeadline(session);
        if (left <= 0) {
            // The time ran out while the paper was closed: score it now.
            const int generation = m_generation;
            // The whole duration counts as used. m_loading stays set until the reply, so the view
            // keeps waiting; a failure ends in m_loadError, and another load() tries the scoring
            // again.
            whenDone(
                m_repository.submitSession(m_sessionId, {.currentIndex = state.currentIndex,
                                                        .elapsedSeconds = session.durationSeconds,
                                                        .remainingSeconds = 0}),
                this,
                [generation, state](ExamController *self, const db::ExamSession &) mutable {
                    if (self->m_disposed || generation != self->m_generation) return;
                    self->m_loading = false;
                    state.isSubmitted = true;
                    state.remainingSeconds = 0;
                    self->publish(state);
                },
                [generation](ExamController *self, const QString &error) {
                    if (self->m_disposed || generation != self->m_generation) return;
                    self->m_loading = false;
                    self->m_loadError = error;
                    emit self->stateChanged();
                });
            return;
        }
        // The upper bound matters when the system clock was set back and the deadline seems
        // further away than the full duration.
        state.remainingSeconds = std::clamp(left, 0, session.durationSeconds);
        // Time with the paper closed counts as used: with a duration of 3600, 1500 seconds left
        // and 900 stored, elapsed becomes 2100. It never falls below the stored value.
        state.elapsedSeconds = std::max(session.elapsedSeconds, session.durationSeconds - state.remainingSeconds);
    }
    m_loading = false;
    publish(state);
    // Untimed papers need the clock too, for their elapsed time.
    if (!state.isSubmitted) startClock();
}

// The session must have a deadline. 1999 ms left give 1 and 999 ms give 0, so less than a second
// counts as run out.
int ExamController::secondsToDeadline(const db::ExamSession &session) const
{
    // Whole seconds, the fraction dropped toward zero.
    return int(m_clock.now().msecsTo(*session.deadlineAt) / 1000);
}

// Separates clock changes from all others, so that a tick which only moves the seconds emits
// clockChanged() and does not make the view reread the whole paper. The first state after a load
// emits both signals.
void ExamController::publish(ExamViewState next)
{
    bool otherChanged = true;
    bool clockMoved = true;
    if (m_state) {
        clockMoved = m_state->remainingSeconds != next.remainingSeconds ||
                     m_state->elapsedSeconds != next.elapsedSeconds;
        // The old state with the new times filled in: whatever still differs from next is not the
        // clock.
        ExamViewState sameClock = *m_state;
        sameClock.remainingSeconds = next.remainingSeconds;
        sameClock.elapsedSeconds = next.elapsedSeconds;
        otherChanged = !(sameClock == next);
    }
    // Stored before the signals, because the getters their receivers call read m_state.
    m_state = std::move(next);
    if (otherChanged) emit stateChanged();
    if (clockMoved) emit clockChanged();
}

// Without Ticks::timer the clock counts as running but no timer starts, so seconds pass only
// through other calls to tick().
void ExamController::startClock()
{
    m_clockRunning = true;
    if (m_ticks == Ticks::timer) m_timer.start(); // restarting cancels the running one
}

void ExamController::stopClock()
{
    // The flag is needed besides the timer, as it also stops ticks that do not come from the
    // timer.
    m_clockRunning = false;
    m_timer.stop();
}

void ExamController::tick()
{
    if (!m_clockRunning || !m_state || !m_state->bundle || m_state->isSubmitting || m_state->isSubmitted) return;
    const ExamViewState &state = *m_state;
    const db::ExamSession &session = state.bundle->session;
    // The new values are worked out in locals because publish() overwrites the object that state
    // and session refer to.
    const int elapsed = state.elapsedSeconds + 1;
    if (state.isTimed()) {
        // With a deadline the remaining time is read from the clock, so late or missed ticks give
        // no extra time. Without one it drops by 1 per tick.
        const int remaining = session.deadlineAt
                                  ? std::clamp(secondsToDeadline(session), 0, session.durationSeconds)
                                  : std::clamp(state.remainingSeconds - 1, 0, 999999);
        publish(state.copyWith({.remainingSeconds = remaining, .elapsedSeconds = elapsed}));
        // submit() stores the position and times itself, so the periodic save below is skipped.
        if (remaining == 0) {
            submit();
            return;
        }
    } else {
        publish(state.copyWith({.elapsedSeconds = elapsed}));
    }
    // Saves at 5, 10, 15 elapsed seconds and so on, not on every tick.
    if (elapsed % 5 == 0) persistProgress();
}

// The returned future covers the progress write alone; the rows put back here are followed up
// separately through markSaved().
QFuture<void> ExamController::saveProgress()
{
    // A finished future, not an error, so saveAndExit() still gets to emit exitSaved() when there
    // is nothing to save.
    if (!m_state || !m_state->bundle || m_state->isSubmitted) return QtFuture::makeReadyFuture();
    const ExamViewState &state = *m_state;
    if (!m_unsaved.isEmpty()) {
        // Put back the rows whose writes failed, as the student sees them now.
        const QList<db::SessionAnswer> rows = unsavedRows(state);
        // Numbered when issued, so markSaved() can tell failures before this write from failures
        // after it.
        const quint64 sequence = ++m_writeSequence;
        whenDone(
            m_repository.saveAnswerRows(m_sessionId, rows), this,
            [rows, sequence](ExamController *self) { self->markSaved(rows, sequence); },
            [](ExamController *, const QString &) {}); // the rows stay unsaved for the next attempt
    }
    return m_repository.saveSessionProgress(m_sessionId,
                                            {.currentIndex = state.currentIndex,
                                             .elapsedSeconds = state.elapsedSeconds,
                                             .remainingSeconds = state.remainingSeconds},
                                            state.answeredCount());
}

// The future is dropped on purpose: each save writes all the progress fields, so the next one
// makes up for one that failed.
void ExamController::persistProgress()
{
    saveProgress();
}

// The clock stops first, so the time cannot run out and submit the paper during the save.
// exitSaved() follows even when the write fails, so the student is not held on the screen.
void ExamController::saveAndExit()
{
    stopClock();
    whenFinished(saveProgress(), this, [this](QFuture<void> &) { emit exitSaved(); });
}

void ExamController::goToIndex(int index)
{
    if (!m_state) return;
    const int count = m_state->itemCount();
    if (count == 0) return;
    // An index out of range goes to the nearest end. Landing on the current question returns below
    // without a signal or a write.
    const int target = std::clamp(index, 0, count - 1);
    if (target == m_state->currentIndex) return;
    publish(m_state->copyWith({.currentIndex = target}));
    persistProgress();
}

void ExamController::next()
{
    if (m_state && m_state->currentIndex < m_state->itemCount() - 1) goToIndex(m_state->currentIndex + 1);
}

void ExamController::previous()
{
    if (m_state && m_state->currentIndex > 0) goToIndex(m_state->currentIndex - 1);
}

// The letter is stored as given, so it must be one of the current item's option letters. Calls
// during or after submission are ignored.
void ExamController::selectOption(const QString &letter)
{
    if (!m_state || !m_state->bundle || m_state->isSubmitting || m_state->isSubmitted) return;
    const ExamQuestionItem *item = m_state->currentItem();
    if (!item) return;
    const bool resetCheck = m_state->allowInstantFeedback();
    // A copy, because item points into the state that publish() replaces.
    db::SessionAnswer answer = item->answer;
    answer.selectedOption = letter;
    answer.answeredAt = m_clock.now();
    if (resetCheck) {
        // A new choice hides a revealed result.
        answer.isChecked = false;
        answer.isCorrect.reset();
    }
    // Shown before it is written, so the view does not wait for the database. persistProgress()
    // has to come after this, as it takes the answered count from the new state.
    publish(m_state->copyWith({.bundle = m_state->bundle->withAnswer(m_state->currentIndex, answer)}));
    track(answer.id, m_repository.saveAnswerSelection(answer.id, resetCheck, letter), answerNotSavedMessage);
    persistProgress();
}

void ExamController::toggleFlag()
{
    if (!m_state || !m_state->bundle) return;
    const ExamQuestionItem *item = m_state->currentItem();
    if (!item) return;
    db::SessionAnswer answer = item->answer;
    answer.isFlagged = !answer.isFlagged;
    publish(m_state->copyWith({.bundle = m_state->bundle->withAnswer(m_state->currentIndex, answer)}));
    // No progress save follows, since a flag changes neither the position nor the answered count.
    track(answer.id, m_repository.toggleFlag(answer.id, answer.isFlagged), changeNotSavedMessage);
}

void ExamController::checkCurrentAnswer()
{
    if (!m_state || !m_state->allowInstantFeedback()) return;
    const ExamQuestionItem *item = m_state->currentItem();
    if (!item || !item->answer.selectedOption) return;
    db::SessionAnswer answer = item->answer;
    // An exact comparison, as in the scoring by submitSession(), so the revealed result and the
    // final score agree.
    const bool correct = *answer.selectedOption == item->question.correctOption;
    answer.isChecked = true;
    answer.isCorrect = correct;
    publish(m_state->copyWith({.bundle = m_state->bundle->withAnswer(m_state->currentIndex, answer)}));
    track(answer.id, m_repository.markAnswerChecked(answer.id, correct), changeNotSavedMessage);
}

void ExamController::submit()
{
    if (!m_state || m_state->isSubmitting || m_state->isSubmitted) return;
    // A snapshot from before isSubmitting was set; the success and failure states are both built
    // from it.
    const ExamViewState start = *m_state;
    stopClock();
    publish(start.copyWith({.isSubmitting = true, .clearSubmitError = true}));
    // Rows whose writes failed or may yet fail go in with the scoring, as the student saw them.
    const QList<db::SessionAnswer> rows = unsavedRows(start);
    // A write issued after this point that fails gets a higher number and is not cleared by this
    // submission.
    const quint64 sequence = ++m_writeSequence;
    whenDone(
        m_repository.submitSession(m_sessionId,
                                   {.currentIndex = start.currentIndex,
                                    .elapsedSeconds = start.elapsedSeconds,
                                    .remainingSeconds = start.remainingSeconds},
                                   rows),
        this,
        [start, rows, sequence](ExamController *self, const db::ExamSession &) {
            if (self->m_disposed) return;
            self->markSaved(rows, sequence);
            self->publish(start.copyWith({.isSubmitting = false, .isSubmitted = true, .clearSubmitError = true}));
        },
        [start](ExamController *self, const QString &) {
            if (self->m_disposed) return;
            // Failed rows stay in m_unsaved, so a retry collects them again. The view gets a fixed
            // message, not the repository's error text.
            self->publish(start.copyWith({.isSubmitting = false, .submitError = submitFailedMessage}));
            // A timed paper at 0 stays stopped until the student retries.
            if (!(start.isTimed() && start.remainingSeconds == 0)) self->startClock();
        });
}

// Follows one answer write to its end. Call it after publish(), since a later retry takes the row
// from the state and not from this write.
void ExamController::track(qint64 answerId, QFuture<void> write, const QString &failureMessage)
{
    const quint64 sequence = ++m_writeSequence;
    // A count and not a flag, because writes to one answer can overlap: choosing an option and
    // flagging at once makes 2, and the entry goes only when both have finished.
    ++m_writesInFlight[answerId];
    whenFinished(write, this, [this, answerId, sequence, failureMessage](QFuture<void> &done) {
        if (--m_writesInFlight[answerId] == 0) m_writesInFlight.remove(answerId);
        // Once the paper is scored, the rows that went in with it are final.
        if (succeeded(done) || (m_state && m_state->isSubmitted)) return;
        // Replies may arrive out of order, so the highest failed number is kept; value() gives 0
        // for an answer not yet listed.
        m_unsaved[answerId] = std::max(m_unsaved.value(answerId), sequence);
        setSaveWarning(failureMessage);
    });
}

void ExamController::markSaved(const QList<db::SessionAnswer> &rows, quint64 sequence)
{
    // A row stays unsaved when a write issued after this one has failed.
    for (const db::SessionAnswer &row : rows) {
        const auto it = m_unsaved.constFind(row.id);
        // If write 9 failed, a row save numbered 8 leaves the entry in place, as it may hold older
        // values, while one numbered 10 clears it.
        if (it != m_unsaved.cend() && *it < sequence) m_unsaved.erase(it);
    }
    // The warning stays until the last unsaved row has been stored.
    if (m_unsaved.isEmpty()) setSaveWarning({});
}

// Rows are taken from the given state, so a retry sends the latest values and not those of the
// write that failed.
QList<db::SessionAnswer> ExamController::unsavedRows(const ExamViewState &state) const
{
    QList<db::SessionAnswer> rows;
    if (!state.bundle || (m_unsaved.isEmpty() && m_writesInFlight.isEmpty())) return rows;
    // A write still in flight may yet fail, so its row goes along as well.
    for (const ExamQuestionItem &item : state.bundle->items)
        if (m_unsaved.contains(item.answer.id) || m_writesInFlight.contains(item.answer.id))
            rows.append(item.answer);
    return rows;
}

void ExamController::setSaveWarning(const QString &warning)
{
    // Repeated failures with the same message emit no further signal.
    if (warning == m_saveWarning) return;
    m_saveWarning = warning;
    emit stateChanged();
}

QString ExamController::examTitle() const
{
    return m_state && m_state->bundle ? m_state->bundle->examTitle : QString();
}

// Missing instructions and a missing paper both read as empty text.
QString ExamController::instructions() const
{
    return m_state && m_state->bundle ? m_state->bundle->instructions.value_or(QString()) : QString();
}

QString ExamController::subjectName() const
{
    return m_state && m_state->bundle ? m_state->bundle->session.subjectName : QString();
}

QString ExamController::yearLabel() const
{
    return m_state && m_state->bundle ? m_state->bundle->session.yearLabel : QString();
}

QString ExamController::submitError() const
{
    return m_state ? m_state->submitError.value_or(QString()) : QString();
}

// Before a paper is loaded the default look applies, as in palette(), so the view has something to
// draw.
QString ExamController::examLook() const
{
    return m_state ? m_state->examLook().id() : ExamLook().id();
}

// Empty when there is no current question. correctOption and explanation are included even before
// the answer is checked, so the view decides when to show them.
QVariantMap ExamController::currentItem() const
{
    const ExamQuestionItem *item = m_state ? m_state->currentItem() : nullptr;
    if (!item) return {};
    const db::SessionAnswer &answer = item->answer;
    const db::Question &question = item->question;
    QVariantList options;
    // An unanswered question has an empty selectedOption, which equals no letter, so no option is
    // marked as selected.
    for (const auto &[letter, text] : item->options)
        options.append(QVariantMap{{QStringLiteral("letter"), letter},
                                   {QStringLiteral("text"), text},
                                   {QStringLiteral("selected"), answer.selectedOption == letter}});
    // The number counts from 1. isCorrect has three states: true, false, and an invalid QVariant
    // while the answer has not been judged.
    return {
        {QStringLiteral("answerId"), answer.id},
        {QStringLiteral("number"), m_state->currentIndex + 1},
        {QStringLiteral("section"), question.section.value_or(QString())},
        {QStringLiteral("passage"), question.passage.value_or(QString()).trimmed()},
        {QStringLiteral("questionText"), question.questionText},
        {QStringLiteral("options"), options},
        {QStringLiteral("selectedOption"), answer.selectedOption.value_or(QString())},
        {QStringLiteral("isFlagged"), answer.isFlagged},
        {QStringLiteral("isChecked"), answer.isChecked},
        {QStringLiteral("isCorrect"), answer.isCorrect ? QVariant(*answer.isCorrect) : QVariant()},
        {QStringLiteral("correctOption"), question.correctOption},
        {QStringLiteral("explanation"), question.explanation.value_or(QString())},
        {QStringLiteral("topic"), question.topic.value_or(QString())},
    };
}

QVariantMap ExamController::palette() const
{
    const ExamLookPalette &p = ExamLookPalette::of(m_state ? m_state->examLook() : ExamLook(), m_highContrast);
    // fromRgba() keeps the alpha channel, which the QColor constructor taking a QRgb ignores.
    const auto colour = [](QRgb rgb) { return QVariant::fromValue(QColor::fromRgba(rgb)); };
    return {
        {QStringLiteral("badgeTitle"), p.badgeTitle},
        {QStringLiteral("headerBackground"), colour(p.headerBackground)},
        {QStringLiteral("accent"), colour(p.accent)},
        {QStringLiteral("primary"), colour(p.primary)},
        {QStringLiteral("tint"), colour(p.tint)},
        {QStringLiteral("answeredCell"), colour(p.answeredCell)},
        {QStringLiteral("flagged"), colour(p.flagged)},
        {QStringLiteral("currentCell"), colour(p.currentCell)},
        {QStringLiteral("onHeader"), colour(p.onHeader)},
        {QStringLiteral("onPrimary"), colour(p.onPrimary)},
        {QStringLiteral("onAnswered"), colour(p.onAnswered)},
        {QStringLiteral("onFlagged"), colour(p.onFlagged)},
        {QStringLiteral("onCurrent"), colour(p.onCurrent)},
        {QStringLiteral("flaggedText"), colour(p.flaggedText)},
        {QStringLiteral("border"), colour(p.border)},
    };
}

// Contrast is not part of ExamViewState, so publish() would not notice it and the signal is sent
// from here.
void ExamController::setHighContrast(bool on)
{
    if (on == m_highContrast) return;
    m_highContrast = on;
    emit paletteChanged();
}

} // namespace orvane
