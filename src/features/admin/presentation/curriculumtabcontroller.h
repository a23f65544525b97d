#pragma once

#include "app/models/livelistfilter.h"
#include "app/models/livelistmodel.h"
#include "core/database/tables.h"

#include <QFuture>
#include "catalogueservices.h"
#include "core/database/livequery.h"
#include "core/database/tables.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace orvane {

class AdminRepository;
class Notices;

// The Subjects tab: exam-level switches, the subjects of one chosen level with their
// switches, and the dialog that adds a custom subject.
class CurriculumTabController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // Rows {levelId, name, shortName, description, isEnabled} by sort order; empty while loading.
    Q_PROPERTY(orvane::LiveListModel *examLevels READ examLevels CONSTANT)
    Q_PROPERTY(QString selectedLevelId READ selectedLevelId NOTIFY selectedLevelIdChanged)
    // The chosen level's subjects, core first then by name:
    // rows {subjectId, examLevelId, title, subtitle, isActive}.
    Q_PROPERTY(orvane::LiveListFilter *subjects READ subjects CONSTANT)
    Q_PROPERTY(bool canAddSubject READ canAddSubject NOTIFY canAddSubjectChanged)
    // The add dialog: open, the level it starts on, and its messages.
    Q_PROPERTY(bool addDialogOpen READ addDialogOpen NOTIFY addDialogOpenChanged)
    Q_PROPERTY(int addDialogLevelIndex READ addDialogLevelIndex NOTIFY addDialogLevelIndexChanged)
    Q_PROPERTY(QString nameError READ nameError NOTIFY nameErrorChanged)
    Q_PROPERTY(QString addError READ addError NOTIFY addErrorChanged)
    Q_PROPERTY(bool adding READ adding NOTIFY addingChanged)

public:
    static constexpr int fallbackDuration = 45;

    explicit CurriculumTabController(QObject *parent = nullptr);
    using Services = CatalogueServices;
    CurriculumTabController(Services services, QObject *parent = nullptr);

    [[nodiscard]] LiveListModel *examLevels() const { return m_levels; }
    [[nodiscard]] QString selectedLevelId() const { return m_selectedLevelId; }
    [[nodiscard]] LiveListFilter *subjects() const { return m_subjects; }
    [[nodiscard]] bool canAddSubject() const { return m_canAddSubject; }
    [[nodiscard]] bool addDialogOpen() const { return m_addDialogOpen; }
    [[nodiscard]] int addDialogLevelIndex() const { return m_addDialogLevelIndex; }
    [[nodiscard]] QString nameError() const { return m_nameError; }
    [[nodiscard]] QString addError() const { return m_addError; }
    [[nodiscard]] bool adding() const { return m_adding; }

    // The typed duration when it is a whole number, otherwise 45 (the repository clamps).
    [[nodiscard]] static int parseDuration(const QString &text);
    // One row of each list.
    [[nodiscard]] static LiveListModel::Row levelRow(const db::ExamLevel &level);
    [[nodiscard]] static LiveListModel::Row subjectRow(const db::Subject &subject);

    Q_INVOKABLE void selectLevel(const QString &examLevelId);
    Q_INVOKABLE void toggleExamLevel(const QString &examLevelId, bool enabled);
    Q_INVOKABLE void toggleSubject(const QString &subjectId, bool active);
    Q_INVOKABLE void openAddDialog();
    Q_INVOKABLE void closeAddDialog();
    // Keeps the dialog open with a message when the name is blank or the save fails.
    Q_INVOKABLE void addSubject(const QString &examLevelId, const QString &name, const QString &code,
                                const QString &duration, const QString &category);

signals:
    void selectedLevelIdChanged();
    void canAddSubjectChanged();
    void addDialogOpenChanged();
    void addDialogLevelIndexChanged();
    void nameErrorChanged();
    void addErrorChanged();
    void addingChanged();

private:
    void reportWriteFailure(QFuture<void> write);
    // What follows from the level list and the chosen level.
    void followLevels();
    void setAddDialogOpen(bool open);
    void setNameError(const QString &error);
    void setAddError(const QString &error);
    void setAdding(bool adding);

    Services m_services;
    LiveListModel *m_levels;
    LiveListModel *m_allSubjects;
    LiveListFilter *m_subjects;
    QString m_selectedLevelId = QStringLiteral("junior_waec");
    bool m_canAddSubject = false;
    int m_addDialogLevelIndex = -1;
    bool m_addDialogOpen = false;
    bool m_adding = false;
    QString m_nameError;
    QString m_addError;
};

} // namespace orvane
