#pragma once

#include "features/practice/data/examlook.h"
#include "features/practice/data/practicemode.h"
#include "features/practice/data/subjectavailability.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace orvane {

class AppContext;
class SubjectAvailabilityProvider;

// The practice setup: the chosen level, subject, years, count, mode and look over the live
// catalogue, and starting the paper. Choices live only as long as the screen.
class PracticeSetupController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // Inputs from the view.
    // (Their own signals, so typing does not rebuild the chip and card lists.)
    Q_PROPERTY(QString candidateName READ candidateName WRITE setCandidateName NOTIFY candidateNameChanged)
    Q_PROPERTY(QString durationText READ durationText WRITE setDurationText NOTIFY durationTextChanged)
    Q_PROPERTY(qreal stepWidth READ stepWidth WRITE setStepWidth NOTIFY layoutChanged)
    // Who is composing.
    Q_PROPERTY(bool guest READ guest NOTIFY changed)
    // Exam levels: loading, the error line, or the chips (maps with id, name, selected).
    Q_PROPERTY(bool levelsLoading READ levelsLoading NOTIFY changed)
    Q_PROPERTY(QString levelsError READ levelsError NOTIFY changed)
    Q_PROPERTY(QVariantList levels READ levels NOTIFY changed)
    Q_PROPERTY(QString examLevelId READ examLevelId NOTIFY changed)
    // Subjects of the current level: loading, the error line, or the cards (maps with id,
    // name, countText, hasQuestions, selected).
    Q_PROPERTY(bool subjectsLoading READ subjectsLoading NOTIFY changed)
    Q_PROPERTY(QString subjectsError READ subjectsError NOTIFY changed)
    Q_PROPERTY(QVariantList subjects READ subjects NOTIFY changed)
    Q_PROPERTY(bool showAllSubjects READ showAllSubjects NOTIFY changed)
    Q_PROPERTY(QString subjectsToggleText READ subjectsToggleText NOTIFY changed)
    Q_PROPERTY(bool showNoBanksNotice READ showNoBanksNotice NOTIFY changed)
    // Steps 2 to 4 and the start button exist only with a subject that has questions.
    Q_PROPERTY(bool hasSubject READ hasSubject NOTIFY changed)
    Q_PROPERTY(QString selectedSubjectId READ selectedSubjectId NOTIFY changed)
    // Step 2.
    Q_PROPERTY(bool randomMix READ randomMix NOTIFY changed)
    Q_PROPERTY(QString randomMixLabel READ randomMixLabel NOTIFY changed)
    Q_PROPERTY(QString randomMixNote READ randomMixNote NOTIFY changed)
    Q_PROPERTY(QVariantList banks READ banks NOTIFY changed) // maps with id, label, selected
    Q_PROPERTY(QStringList selectedBankIds READ selectedBankIds NOTIFY changed)
    Q_PROPERTY(qint64 availableCount READ availableCount NOTIFY changed)
    Q_PROPERTY(QVariantList countChoices READ countChoices NOTIFY changed) // maps with value, label, selected
    Q_PROPERTY(int questionCount READ questionCount NOTIFY changed)
    Q_PROPERTY(bool shuffle READ shuffle NOTIFY changed)
    // Step 3.
    Q_PROPERTY(bool cardsSideBySide READ cardsSideBySide NOTIFY layoutChanged)
    Q_PROPERTY(QVariantList modes READ modes NOTIFY changed) // maps with id, label, description, icon, selected
    Q_PROPERTY(bool timed READ timed NOTIFY changed)
    Q_PROPERTY(bool instantFeedback READ instantFeedback NOTIFY changed)
    // Step 4: maps with id, label, description, header, accent, primary, tint, selected.
    Q_PROPERTY(QVariantList looks READ looks NOTIFY changed)
    // The start button.
    Q_PROPERTY(bool starting READ starting NOTIFY changed)
    Q_PROPERTY(QString startText READ startText NOTIFY changed)
    Q_PROPERTY(bool startEnabled READ startEnabled NOTIFY changed)
    Q_PROPERTY(QColor startColor READ startColor NOTIFY changed)

public:
    static constexpr qreal sideBySideFrom = 640;
    static constexpr int countOptions[] = {0, 10, 20, 40, 60};

    explicit PracticeSetupController(QObject *parent = nullptr);
    // For tests: a controller on a given context instead of the app-wide one.
    explicit PracticeSetupController(AppContext *context, QObject *parent = nullptr);

    [[nodiscard]] QString candidateName() const { return m_candidateName; }
    void setCandidateName(const QString &text);
    [[nodiscard]] QString durationText() const { return m_durationText; }
    void setDurationText(const QString &text);
    [[nodiscard]] qreal stepWidth() const { return m_stepWidth; }
    void setStepWidth(qreal width);

    [[nodiscard]] bool guest() const;
    [[nodiscard]] bool levelsLoading() const;
    [[nodiscard]] QString levelsError() const;
    [[nodiscard]] QVariantList levels() const;
    [[nodiscard]] QString examLevelId() const { return m_examLevelId; }
    [[nodiscard]] bool subjectsLoading() const;
    [[nodiscard]] QString subjectsError() const;
    [[nodiscard]] QVariantList subjects() const;
    [[nodiscard]] bool showAllSubjects() const { return m_showAllSubjects; }
    [[nodiscard]] QString subjectsToggleText() const;
    [[nodiscard]] bool showNoBanksNotice() const;
    [[nodiscard]] bool hasSubject() const { return selected() != nullptr; }
    [[nodiscard]] QString selectedSubjectId() const { return m_subjectId; }
    [[nodiscard]] bool randomMix() const { return m_randomMix; }
    [[nodiscard]] QString randomMixLabel() const;
    [[nodiscard]] QString randomMixNote() const;
    [[nodiscard]] QVariantList banks() const;
    [[nodiscard]] QStringList selectedBankIds() const { return m_bankIds; }
    [[nodiscard]] qint64 availableCount() const;
    [[nodiscard]] QVariantList countChoices() const;
    [[nodiscard]] int questionCount() const { return m_questionCount; }
    [[nodiscard]] bool shuffle() const { return m_shuffle; }
    [[nodiscard]] bool cardsSideBySide() const { return m_stepWidth >= sideBySideFrom; }
    [[nodiscard]] QVariantList modes() const;
    [[nodiscard]] bool timed() const { return m_mode == PracticeMode::timedExam; }
    [[nodiscard]] bool instantFeedback() const { return m_instantFeedback; }
    [[nodiscard]] QVariantList looks() const;
    [[nodiscard]] bool starting() const { return m_starting; }
    [[nodiscard]] QString startText() const;
    [[nodiscard]] bool startEnabled() const;
    [[nodiscard]] QColor startColor() const;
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
    void changed();
    void candidateNameChanged();
    void durationTextChanged();
    void layoutChanged();

private:
    void followLevels();
    void followSubjects();
    void settle();
    void applySubject(const SubjectAvailability &availability);
    [[nodiscard]] const QList<SubjectAvailability> *availability() const;
    [[nodiscard]] const SubjectAvailability *selected() const;
    [[nodiscard]] QList<db::QuestionBank> selectedBanks() const;

    AppContext *m_context;
    QPointer<SubjectAvailabilityProvider> m_subjects;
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
};

} // namespace orvane
