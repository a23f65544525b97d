#pragma once

#include "core/database/livequery.h"
#include "core/database/tables.h"
#include "features/practice/data/examlook.h"
#include "features/practice/data/practicemode.h"
#include "features/practice/data/subjectavailability.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

namespace orvane {

class CurrentStudentNotifier;
class Notices;
class PracticeRepository;
class Router;
class SettingsProviders;
class SubjectAvailabilityProvider;

// The practice setup: the chosen level, subject, years, count, mode and look over the live
// catalogue, and starting the paper. Choices live only as long as the screen.
class PracticeSetupController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // Every property has its own signal, emitted only when its value really changed, so a
    // choice in one step does not re-evaluate (or rebuild the cards of) the others. The lists
    // carry what a delegate shows; which one is chosen comes from the scalar properties
    // (examLevelId, selectedSubjectId, selectedBankIds, questionCount, modeId, lookId), so
    // choosing does not recreate the delegates either.
    // Inputs from the view.
    Q_PROPERTY(QString candidateName READ candidateName WRITE setCandidateName NOTIFY candidateNameChanged)
    Q_PROPERTY(QString durationText READ durationText WRITE setDurationText NOTIFY durationTextChanged)
    Q_PROPERTY(qreal stepWidth READ stepWidth WRITE setStepWidth NOTIFY stepWidthChanged)
    // Who is composing.
    Q_PROPERTY(bool guest READ guest NOTIFY guestChanged)
    // Exam levels: loading, the error line, or the chips (maps with id, name).
    Q_PROPERTY(bool levelsLoading READ levelsLoading NOTIFY levelsLoadingChanged)
    Q_PROPERTY(QString levelsError READ levelsError NOTIFY levelsErrorChanged)
    Q_PROPERTY(QVariantList levels READ levels NOTIFY levelsChanged)
    Q_PROPERTY(QString examLevelId READ examLevelId NOTIFY examLevelIdChanged)
    // Subjects of the current level: loading, the error line, or the cards (maps with id,
    // name, countText, hasQuestions).
    Q_PROPERTY(bool subjectsLoading READ subjectsLoading NOTIFY subjectsLoadingChanged)
    Q_PROPERTY(QString subjectsError READ subjectsError NOTIFY subjectsErrorChanged)
    Q_PROPERTY(QVariantList subjects READ subjects NOTIFY subjectsChanged)
    Q_PROPERTY(bool showAllSubjects READ showAllSubjects NOTIFY showAllSubjectsChanged)
    Q_PROPERTY(QString subjectsToggleText READ subjectsToggleText NOTIFY subjectsToggleTextChanged)
    Q_PROPERTY(bool showNoBanksNotice READ showNoBanksNotice NOTIFY showNoBanksNoticeChanged)
    // Steps 2 to 4 and the start button exist only with a subject that has questions.
    Q_PROPERTY(bool hasSubject READ hasSubject NOTIFY hasSubjectChanged)
    Q_PROPERTY(QString selectedSubjectId READ selectedSubjectId NOTIFY selectedSubjectIdChanged)
    // Step 2.
    Q_PROPERTY(bool randomMix READ randomMix NOTIFY randomMixChanged)
    Q_PROPERTY(QString randomMixLabel READ randomMixLabel NOTIFY randomMixLabelChanged)
    Q_PROPERTY(QString randomMixNote READ randomMixNote NOTIFY randomMixNoteChanged)
    Q_PROPERTY(QVariantList banks READ banks NOTIFY banksChanged) // maps with id, label
    Q_PROPERTY(QStringList selectedBankIds READ selectedBankIds NOTIFY selectedBankIdsChanged)
    Q_PROPERTY(qint64 availableCount READ availableCount NOTIFY availableCountChanged)
    Q_PROPERTY(QVariantList countChoices READ countChoices NOTIFY countChoicesChanged) // maps with value, label
    Q_PROPERTY(int questionCount READ questionCount NOTIFY questionCountChanged)
    Q_PROPERTY(bool shuffle READ shuffle NOTIFY shuffleChanged)
    // Step 3.
    Q_PROPERTY(bool cardsSideBySide READ cardsSideBySide NOTIFY cardsSideBySideChanged)
    Q_PROPERTY(QVariantList modes READ modes NOTIFY modesChanged) // maps with id, label, description, icon
    Q_PROPERTY(QString modeId READ modeId NOTIFY modeIdChanged)
    Q_PROPERTY(bool timed READ timed NOTIFY timedChanged)
    Q_PROPERTY(bool instantFeedback READ instantFeedback NOTIFY instantFeedbackChanged)
    // Step 4: maps with id, label, description, header, accent, primary, tint; lookId is the
    // effective look's.
    Q_PROPERTY(QVariantList looks READ looks NOTIFY looksChanged)
    Q_PROPERTY(QString lookId READ lookId NOTIFY lookIdChanged)
    // The start button.
    Q_PROPERTY(bool starting READ starting NOTIFY startingChanged)
    Q_PROPERTY(QString startText READ startText NOTIFY startTextChanged)
    Q_PROPERTY(bool startEnabled READ startEnabled NOTIFY startEnabledChanged)
    Q_PROPERTY(QColor startColor READ startColor NOTIFY startColorChanged)

public:
    static constexpr qreal sideBySideFrom = 640;
    static constexpr int countOptions[] = {0, 10, 20, 40, 60};

    explicit PracticeSetupController(QObject *parent = nullptr);
    struct Services {
        PracticeRepository &repository;
        CurrentStudentNotifier &student;
        SettingsProviders &settings;
        std::shared_ptr<db::LiveQuery<QList<db::ExamLevel>>> levels;
        // The subjects of one level with their banks.
        std::function<std::shared_ptr<SubjectAvailabilityProvider>(const QString &examLevelId)> subjectsOf;
        Router &router;
        Notices &notices;
    };
    PracticeSetupController(Services services, QObject *parent = nullptr);

    [[nodiscard]] QString candidateName() const { return m_candidateName; }
    void setCandidateName(const QString &text);
    [[nodiscard]] QString durationText() const { return m_durationText; }
    void setDurationText(const QString &text);
    [[nodiscard]] qreal stepWidth() const { return m_stepWidth; }
    void setStepWidth(qreal width);

    [[nodiscard]] bool guest() const { return m_shown.guest; }
    [[nodiscard]] bool levelsLoading() const { return m_shown.levelsLoading; }
    [[nodiscard]] QString levelsError() const { return m_shown.levelsError; }
    [[nodiscard]] QVariantList levels() const { return m_shown.levels; }
    [[nodiscard]] QString examLevelId() const { return m_shown.examLevelId; }
    [[nodiscard]] bool subjectsLoading() const { return m_shown.subjectsLoading; }
    [[nodiscard]] QString subjectsError() const { return m_shown.subjectsError; }
    [[nodiscard]] QVariantList subjects() const { return m_shown.subjects; }
    [[nodiscard]] bool showAllSubjects() const { return m_shown.showAllSubjects; }
    [[nodiscard]] QString subjectsToggleText() const { return m_shown.subjectsToggleText; }
    [[nodiscard]] bool showNoBanksNotice() const { return m_shown.showNoBanksNotice; }
    [[nodiscard]] bool hasSubject() const { return m_shown.hasSubject; }
    [[nodiscard]] QString selectedSubjectId() const { return m_shown.selectedSubjectId; }
    [[nodiscard]] bool randomMix() const { return m_shown.randomMix; }
    [[nodiscard]] QString randomMixLabel() const { return m_shown.randomMixLabel; }
    [[nodiscard]] QString randomMixNote() const { return m_shown.randomMixNote; }
    [[nodiscard]] QVariantList banks() const { return m_shown.banks; }
    [[nodiscard]] QStringList selectedBankIds() const { return m_shown.selectedBankIds; }
    [[nodiscard]] qint64 availableCount() const { return m_shown.availableCount; }
    [[nodiscard]] QVariantList countChoices() const { return m_shown.countChoices; }
    [[nodiscard]] int questionCount() const { return m_shown.questionCount; }
    [[nodiscard]] bool shuffle() const { return m_shown.shuffle; }
    [[nodiscard]] bool cardsSideBySide() const { return m_shown.cardsSideBySide; }
    [[nodiscard]] QVariantList modes() const { return m_shown.modes; }
    [[nodiscard]] QString modeId() const { return m_shown.modeId; }
    [[nodiscard]] bool timed() const { return m_shown.timed; }
    [[nodiscard]] bool instantFeedback() const { return m_shown.instantFeedback; }
    [[nodiscard]] QVariantList looks() const { return m_shown.looks; }
    [[nodiscard]] QString lookId() const { return m_shown.lookId; }
    [[nodiscard]] bool starting() const { return m_shown.starting; }
    [[nodiscard]] QString startText() const { return m_shown.startText; }
    [[nodiscard]] bool startEnabled() const { return m_shown.startEnabled; }
    [[nodiscard]] QColor startColor() const { return m_shown.startColor; }
    // The chosen look, else the default look setting.
    [[nodiscard]] ExamLook effectiveLook() const;
    // The year label of the paper the current choices would start.
    [[nodiscard]] QString yearLabel() const;

    Q_INVOKABLE void selectLevel(const QString &examLevelId);
    Q_INVOKABLE void toggleShowAllSubjects();
    // Empty subjects and unknown ids are ignored.
    Q_INVOKABLE void selectSubject(const QString &subjectId);
    Q_INVOKABLE void chooseRandomMix();
    Q_INVOKABLE void toggleBank(const QString &bankId);
    Q_INVOKABLE void setQuestionCount(int count);
    Q_INVOKABLE void setShuffle(bool on);
    Q_INVOKABLE void selectMode(const QString &modeId);
    Q_INVOKABLE void setInstantFeedback(bool on);
    Q_INVOKABLE void selectLook(const QString &lookId);
    // Draws the paper and opens it; does nothing while a start runs or with no year chosen.
    Q_INVOKABLE void start();
    Q_INVOKABLE void goBack();
    Q_INVOKABLE void openAdminSetup();

signals:
    void candidateNameChanged();
    void durationTextChanged();
    void stepWidthChanged();
    void guestChanged();
    void levelsLoadingChanged();
    void levelsErrorChanged();
    void levelsChanged();
    void examLevelIdChanged();
    void subjectsLoadingChanged();
    void subjectsErrorChanged();
    void subjectsChanged();
    void showAllSubjectsChanged();
    void subjectsToggleTextChanged();
    void showNoBanksNoticeChanged();
    void hasSubjectChanged();
    void selectedSubjectIdChanged();
    void randomMixChanged();
    void randomMixLabelChanged();
    void randomMixNoteChanged();
    void banksChanged();
    void selectedBankIdsChanged();
    void availableCountChanged();
    void countChoicesChanged();
    void questionCountChanged();
    void shuffleChanged();
    void cardsSideBySideChanged();
    void modesChanged();
    void modeIdChanged();
    void timedChanged();
    void instantFeedbackChanged();
    void looksChanged();
    void lookIdChanged();
    void startingChanged();
    void startTextChanged();
    void startEnabledChanged();
    void startColorChanged();

private:
    // What the view last saw: every property's value, so a change can be told from a repeat.
    struct Shown {
        bool guest = true;
        bool levelsLoading = false;
        QString levelsError;
        QVariantList levels;
        QString examLevelId;
        bool subjectsLoading = false;
        QString subjectsError;
        QVariantList subjects;
        bool showAllSubjects = false;
        QString subjectsToggleText;
        bool showNoBanksNotice = false;
        bool hasSubject = false;
        QString selectedSubjectId;
        bool randomMix = false;
        QString randomMixLabel;
        QString randomMixNote;
        QVariantList banks;
        QStringList selectedBankIds;
        qint64 availableCount = 0;
        QVariantList countChoices;
        int questionCount = 0;
        bool shuffle = false;
        bool cardsSideBySide = false;
        QVariantList modes;
        QString modeId;
        bool timed = false;
        bool instantFeedback = false;
        QVariantList looks;
        QString lookId;
        bool starting = false;
        QString startText;
        bool startEnabled = false;
        QColor startColor;
    };

    void followLevels();
    void followSubjects();
    void settle();
    void applySubject(const SubjectAvailability &availability);
    // Recomputes what the view shows from the choices and the catalogue, then signals each
    // property whose value differs (after all are stored, so handlers read a consistent state).
    void publish();
    [[nodiscard]] Shown compute() const;
    [[nodiscard]] const QList<SubjectAvailability> *availability() const;
    [[nodiscard]] const SubjectAvailability *selected() const;
    [[nodiscard]] QList<db::QuestionBank> selectedBanks() const;

    Services m_services;
    std::shared_ptr<SubjectAvailabilityProvider> m_subjects;
    QString m_examLevelId = QStringLiteral("junior_waec");
    QString m_subjectId;
    QStringList m_bankIds;
    int m_questionCount = 0;
    bool m_shuffle = false;
    bool m_randomMix = false;
    PracticeMode m_mode = PracticeMode::timedExam;
    bool m_instantFeedback = true;
    std::optional<ExamLook> m_look;
    bool m_showAllSubjects = false;
    bool m_starting = false;
    QString m_candidateName;
    QString m_durationText = QStringLiteral("45");
    qreal m_stepWidth = 960;
    Shown m_shown;
};

} // namespace orvane
