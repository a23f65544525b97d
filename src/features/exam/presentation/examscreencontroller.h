#pragma once

#include "app/models/livelistmodel.h"
#include "examcontroller.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace orvane {

class AccessibilitySettings;
class CurrentStudentNotifier;
class Notices;
class Router;
class SettingsProviders;
class Speech;

// The exam screen's own logic around the shared ExamController: header texts, the clock
// text and its warning levels, the layout breakpoints, the keyboard map, the submit and
// leave flows, and the reactions to new controller states (the move to the review, the
// submission-error notice and the time warnings).
class ExamScreenController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // Inputs from the view.
    Q_PROPERTY(orvane::ExamController *controller READ controller WRITE setController NOTIFY controllerChanged)
    Q_PROPERTY(qreal windowWidth READ windowWidth WRITE setWindowWidth NOTIFY layoutChanged)
    // Layout: wide shows the side palette, the footer flag button and the key-hint strip;
    // medium shows the school name, the keyboard toggle and the long exit label.
    Q_PROPERTY(bool wide READ wide NOTIFY layoutChanged)
    Q_PROPERTY(bool medium READ medium NOTIFY layoutChanged)
    // Header.
    Q_PROPERTY(QString headerTitle READ headerTitle NOTIFY changed)
    Q_PROPERTY(QString headerSubtitle READ headerSubtitle NOTIFY changed)
    // The subtitle's two parts: "{school} • {exam}" (the exam alone when narrow) and the
    // candidate with the class.
    Q_PROPERTY(QString headerContext READ headerContext NOTIFY changed)
    Q_PROPERTY(QString headerCandidate READ headerCandidate NOTIFY changed)
    Q_PROPERTY(QString candidateName READ candidateName NOTIFY changed)
    Q_PROPERTY(QString candidateClass READ candidateClass NOTIFY changed)
    Q_PROPERTY(QByteArray logoBytes READ logoBytes NOTIFY changed)
    Q_PROPERTY(QString exitButtonText READ exitButtonText NOTIFY changed)
    Q_PROPERTY(QString clockText READ clockText NOTIFY clockChanged)
    // The clock in words, as a screen reader says it: "Time remaining 44 minutes 57 seconds".
    Q_PROPERTY(QString spokenClock READ spokenClock NOTIFY clockChanged)
    Q_PROPERTY(bool timeWarning READ timeWarning NOTIFY clockChanged)
    Q_PROPERTY(bool timeCritical READ timeCritical NOTIFY clockChanged)
    Q_PROPERTY(QString paletteSummary READ paletteSummary NOTIFY changed)
    // The navigator's cells, one per question in paper order: {number, answered, flagged,
    // current}, keyed by the answer row, so a move or an answer changes only the cells it touches.
    Q_PROPERTY(orvane::LiveListModel *paletteCells READ paletteCells CONSTANT)
    // The key cap of the "Select Option" hint: the letter keys of the question on screen.
    Q_PROPERTY(QString optionKeysHint READ optionKeysHint NOTIFY changed)
    // Where "Return Home" and leaving go: "/student" for a signed-in student, else "/".
    Q_PROPERTY(QString homeLocation READ homeLocation NOTIFY changed)
    Q_PROPERTY(bool submitDialogOpen READ submitDialogOpen NOTIFY submitDialogOpenChanged)
    // The last time warning, for screen readers (the screen's alert item carries it as its name).
    Q_PROPERTY(QString announcement READ announcement NOTIFY announcementChanged)

public:
    static constexpr qreal wideFrom = 1024;
    static constexpr qreal mediumFrom = 760;
    static inline const QString fiveMinuteWarning = QStringLiteral("5 minutes remaining in this timed exam.");
    static inline const QString oneMinuteWarning =
        QStringLiteral("Less than 1 minute remaining! Exam auto-submits at 00:00.");
    static inline const QString timeUpAnnouncement = QStringLiteral("Time is up. Your answers are being submitted.");

    explicit ExamScreenController(QObject *parent = nullptr);
    struct Services {
        SettingsProviders &settings;
        CurrentStudentNotifier &student;
        Router &router;
        Notices &notices;
        // High contrast for the look's colours, and the voice for the time warnings when they
        // are to be read aloud; without them the screen keeps the normal look and stays silent.
        AccessibilitySettings *accessibility = nullptr;
        Speech *speech = nullptr;
    };
    ExamScreenController(Services services, QObject *parent = nullptr);
    ~ExamScreenController() override;

    // MM:SS, or HH:MM:SS from one hour upwards.
    [[nodiscard]] static QString formatSeconds(int seconds);

    [[nodiscard]] ExamController *controller() const { return m_controller; }
    void setController(ExamController *controller);
    [[nodiscard]] qreal windowWidth() const { return m_windowWidth; }
    void setWindowWidth(qreal width);
    [[nodiscard]] bool wide() const { return m_windowWidth >= wideFrom; }
    [[nodiscard]] bool medium() const { return m_windowWidth >= mediumFrom; }

    [[nodiscard]] QString headerTitle() const;
    [[nodiscard]] QString headerSubtitle() const;
    [[nodiscard]] QString headerContext() const;
    [[nodiscard]] QString headerCandidate() const;
    [[nodiscard]] QString candidateName() const;
    [[nodiscard]] QString candidateClass() const;
    [[nodiscard]] QByteArray logoBytes() const;
    [[nodiscard]] QString exitButtonText() const;
    [[nodiscard]] QString clockText() const;
    [[nodiscard]] QString spokenClock() const;
    [[nodiscard]] bool timeWarning() const;
    [[nodiscard]] bool timeCritical() const;
    [[nodiscard]] QString paletteSummary() const;
    [[nodiscard]] LiveListModel *paletteCells() const { return m_paletteCells; }
    [[nodiscard]] QString optionKeysHint() const;
    [[nodiscard]] QString homeLocation() const;
    [[nodiscard]] bool submitDialogOpen() const { return m_submitDialogOpen; }
    [[nodiscard]] QString announcement() const { return m_announcement; }

    // The exam's keyboard map; true when the key was used. key is a Qt::Key, modifiers
    // Qt::KeyboardModifiers.
    Q_INVOKABLE bool handleKey(int key, int modifiers, bool autoRepeat);
    // Opens the submit dialog unless it is open already.
    Q_INVOKABLE void requestSubmit();
    Q_INVOKABLE void closeSubmitDialog(bool confirmed);
    // The exit procedure: timed papers ask first (leaveConfirmationRequested), study papers leave.
    Q_INVOKABLE void requestExit();
    Q_INVOKABLE void closeLeaveDialog(bool confirmed);
    // Reloads a paper that failed to load.
    Q_INVOKABLE void retry();
    Q_INVOKABLE void goHome(const QString &location);

signals:
    void controllerChanged();
    void layoutChanged();
    void changed();
    void clockChanged();
    void submitDialogOpenChanged();
    void announcementChanged();
    void submitDialogRequested();
    void leaveConfirmationRequested();
    // The exam's focus node should take the keyboard focus again.
    void focusRequested();

private:
    void react();
    void refreshPalette();
    void leave();
    void later(std::function<void()> fn);
    // Shows a time warning, hands it to screen readers and, when asked for, reads it aloud.
    void warn(const QString &text, bool asNotice);
    void applyContrast();

    Services m_services;
    QPointer<ExamController> m_controller;
    LiveListModel *m_paletteCells;
    qreal m_windowWidth = 0;
    bool m_submitDialogOpen = false;
    bool m_reviewScheduled = false;
    bool m_fiveMinuteWarned = false;
    bool m_oneMinuteWarned = false;
    QString m_announcement;
    // The remaining time last seen on screen; none until the paper has loaded.
    std::optional<int> m_lastRemaining;
    bool m_leaving = false;
    QString m_errorNotice; // the text of the submission-error notice this screen showed
    QString m_lastSubmitError;
};

} // namespace orvane
