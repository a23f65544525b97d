#pragma once

#include "core/utils/clock.h"
#include "examviewstate.h"
#include "features/exam/data/examrepository.h"

#include <QFuture>
#include <QHash>
#include <QObject>
#include <QTimer>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace orvane {

// Runs one exam attempt while a screen shows it: loads the paper, keeps the view state,
// runs the exam clock, applies every move, answer, flag and check first to the view and then
// to the store, saves progress, and submits (by the student, or when a timed paper runs out).
// An answer, flag or check whose write fails is remembered, shown through saveWarning, written
// again with the next progress save and written with the submission, so the score never
// misses an answer the student saw as given.
class ExamController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Obtained through ExamControllerHandle.")
    Q_PROPERTY(QString sessionId READ sessionId CONSTANT)
    // Loading: loading, then a state (or notFound), or loadError.
    Q_PROPERTY(bool loading READ loading NOTIFY stateChanged)
    Q_PROPERTY(QString loadError READ loadError NOTIFY stateChanged)
    Q_PROPERTY(bool hasState READ hasState NOTIFY stateChanged)
    Q_PROPERTY(bool isNotFound READ isNotFound NOTIFY stateChanged)
    // The paper.
    Q_PROPERTY(QString examTitle READ examTitle NOTIFY stateChanged)
    Q_PROPERTY(QString instructions READ instructions NOTIFY stateChanged)
    Q_PROPERTY(QString subjectName READ subjectName NOTIFY stateChanged)
    Q_PROPERTY(QString yearLabel READ yearLabel NOTIFY stateChanged)
    Q_PROPERTY(int questionCount READ questionCount NOTIFY stateChanged)
    Q_PROPERTY(int currentIndex READ currentIndex NOTIFY stateChanged)
    // The question on screen: answerId, number, section, passage, questionText, options (list of
    // {letter, text, selected}), selectedOption, isFlagged, isChecked, isCorrect (null until
    // known), correctOption, explanation, topic. Empty when there is none.
    Q_PROPERTY(QVariantMap currentItem READ currentItem NOTIFY stateChanged)
    Q_PROPERTY(int answeredCount READ answeredCount NOTIFY stateChanged)
    Q_PROPERTY(int flaggedCount READ flaggedCount NOTIFY stateChanged)
    Q_PROPERTY(bool isTimed READ isTimed NOTIFY stateChanged)
    Q_PROPERTY(bool allowInstantFeedback READ allowInstantFeedback NOTIFY stateChanged)
    Q_PROPERTY(QString examLook READ examLook NOTIFY stateChanged)
    // The look's colours: badgeTitle and one colour per role; the high-contrast set when asked.
    Q_PROPERTY(QVariantMap palette READ palette NOTIFY paletteChanged)
    Q_PROPERTY(bool highContrast READ highContrast WRITE setHighContrast NOTIFY paletteChanged)
    // The clock.
    Q_PROPERTY(int remainingSeconds READ remainingSeconds NOTIFY clockChanged)
    Q_PROPERTY(int elapsedSeconds READ elapsedSeconds NOTIFY clockChanged)
    // Submission and saving.
    Q_PROPERTY(bool isSubmitting READ isSubmitting NOTIFY stateChanged)
    Q_PROPERTY(bool isSubmitted READ isSubmitted NOTIFY stateChanged)
    Q_PROPERTY(QString submitError READ submitError NOTIFY stateChanged)
    Q_PROPERTY(QString saveWarning READ saveWarning NOTIFY stateChanged)

public:
    // timer: a one-second QTimer drives tick(); manual: the caller (a test) calls tick().
    enum class Ticks { timer, manual };

    static inline const QString submitFailedMessage = QStringLiteral("Could not save your submission. Please try again.");
    static inline const QString answerNotSavedMessage =
        QStringLiteral("Your last answer could not be saved. It will be saved again when you submit.");
    static inline const QString changeNotSavedMessage =
        QStringLiteral("Your last change could not be saved. It will be saved again when you submit.");

    ExamController(QString sessionId, ExamRepository &repository, const Clock &clock, Ticks ticks = Ticks::timer,
                   QObject *parent = nullptr);
    ~ExamController() override;

    // Loads the session and starts the clock; calling it again loads afresh (the screen's Retry).
    Q_INVOKABLE void load();
    // Stops the clock and ignores every later answer of the store; the holder calls it when
    // no screen uses the controller any more.
    void dispose();

    // One second of the exam clock.
    void tick();
    [[nodiscard]] bool clockRunning() const { return m_clockRunning; }
    [[nodiscard]] const std::optional<ExamViewState> &state() const { return m_state; }

    Q_INVOKABLE void goToIndex(int index);
    Q_INVOKABLE void next();
    Q_INVOKABLE void previous();
    Q_INVOKABLE void selectOption(const QString &letter);
    Q_INVOKABLE void toggleFlag();
    Q_INVOKABLE void checkCurrentAnswer();
    Q_INVOKABLE void submit();
    // Stops the clock and saves progress; exitSaved follows once the save has finished.
    Q_INVOKABLE void saveAndExit();
    // Saves progress now; the screen calls it when the window goes inactive, hidden or away.
    Q_INVOKABLE void persistProgress();

    [[nodiscard]] QString sessionId() const { return m_sessionId; }
    [[nodiscard]] bool loading() const { return m_loading; }
    [[nodiscard]] QString loadError() const { return m_loadError; }
    [[nodiscard]] bool hasState() const { return m_state.has_value(); }
    [[nodiscard]] bool isNotFound() const { return m_state && m_state->isNotFound; }
    [[nodiscard]] QString examTitle() const;
    [[nodiscard]] QString instructions() const;
    [[nodiscard]] QString subjectName() const;
    [[nodiscard]] QString yearLabel() const;
    [[nodiscard]] int questionCount() const { return m_state ? m_state->itemCount() : 0; }
    [[nodiscard]] int currentIndex() const { return m_state ? m_state->currentIndex : 0; }
    [[nodiscard]] QVariantMap currentItem() const;
    [[nodiscard]] int answeredCount() const { return m_state ? m_state->answeredCount() : 0; }
    [[nodiscard]] int flaggedCount() const { return m_state ? m_state->flaggedCount() : 0; }
    [[nodiscard]] bool isTimed() const { return m_state && m_state->isTimed(); }
    [[nodiscard]] bool allowInstantFeedback() const { return m_state && m_state->allowInstantFeedback(); }
    [[nodiscard]] QString examLook() const;
    [[nodiscard]] QVariantMap palette() const;
    [[nodiscard]] bool highContrast() const { return m_highContrast; }
    void setHighContrast(bool on);
    [[nodiscard]] int remainingSeconds() const { return m_state ? m_state->remainingSeconds : 0; }
    [[nodiscard]] int elapsedSeconds() const { return m_state ? m_state->elapsedSeconds : 0; }
    [[nodiscard]] bool isSubmitting() const { return m_state && m_state->isSubmitting; }
    [[nodiscard]] bool isSubmitted() const { return m_state && m_state->isSubmitted; }
    [[nodiscard]] QString submitError() const;
    [[nodiscard]] QString saveWarning() const { return m_saveWarning; }

signals:
    void stateChanged();
    void clockChanged();
    void exitSaved();
    void paletteChanged();

private:
    void finishLoading(const ExamSessionBundle &bundle);
    void publish(ExamViewState next);
    void startClock();
    void stopClock();
    [[nodiscard]] int secondsToDeadline(const db::ExamSession &session) const;
    QFuture<void> saveProgress();
    // Records a write of one answer row; a failure marks the row as unsaved.
    void track(qint64 answerId, QFuture<void> write, const QString &failureMessage);
    // rows were written by a write issued with this sequence number.
    void markSaved(const QList<db::SessionAnswer> &rows, quint64 sequence);
    // The rows whose stored copy may differ from what the student sees.
    [[nodiscard]] QList<db::SessionAnswer> unsavedRows(const ExamViewState &state) const;
    void setSaveWarning(const QString &warning);

    QString m_sessionId;
    ExamRepository &m_repository;
    const Clock &m_clock;
    Ticks m_ticks;
    QTimer m_timer;
    bool m_clockRunning = false;
    bool m_disposed = false;
    int m_generation = 0; // answers of a superseded load are ignored
    bool m_loading = true;
    QString m_loadError;
    std::optional<ExamViewState> m_state;
    // Writes of answer rows are numbered in the order they are issued.
    quint64 m_writeSequence = 0;
    QHash<qint64, int> m_writesInFlight;   // answer id -> writes not finished yet
    QHash<qint64, quint64> m_unsaved;      // answer id -> number of its last failed write
    QString m_saveWarning;
    bool m_highContrast = false;
};

} // namespace orvane
