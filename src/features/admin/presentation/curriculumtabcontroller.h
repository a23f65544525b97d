#pragma once

#include <QFuture>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace orvane {

class AppContext;

// The Subjects tab: exam-level switches, the subjects of one chosen level with their
// switches, and the dialog that adds a custom subject.
class CurriculumTabController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // [{id, name, shortName, description, enabled}] by sort order; empty while loading.
    Q_PROPERTY(QVariantList examLevels READ examLevels NOTIFY changed)
    Q_PROPERTY(QString selectedLevelId READ selectedLevelId NOTIFY changed)
    // The chosen level's subjects, core first then by name: [{id, title, subtitle, active}].
    Q_PROPERTY(QVariantList subjects READ subjects NOTIFY changed)
    Q_PROPERTY(bool canAddSubject READ canAddSubject NOTIFY changed)
    // The add dialog: open, the level it starts on, and its messages.
    Q_PROPERTY(bool addDialogOpen READ addDialogOpen NOTIFY dialogChanged)
    Q_PROPERTY(int addDialogLevelIndex READ addDialogLevelIndex NOTIFY dialogChanged)
    Q_PROPERTY(QString nameError READ nameError NOTIFY dialogChanged)
    Q_PROPERTY(QString addError READ addError NOTIFY dialogChanged)
    Q_PROPERTY(bool adding READ adding NOTIFY dialogChanged)

public:
    static constexpr int fallbackDuration = 45;

    explicit CurriculumTabController(QObject *parent = nullptr);
    // For tests: a controller on a given context instead of the app-wide one.
    explicit CurriculumTabController(AppContext *context, QObject *parent = nullptr);

    [[nodiscard]] QVariantList examLevels() const;
    [[nodiscard]] QString selectedLevelId() const { return m_selectedLevelId; }
    [[nodiscard]] QVariantList subjects() const;
    [[nodiscard]] bool canAddSubject() const;
    [[nodiscard]] bool addDialogOpen() const { return m_addDialogOpen; }
    [[nodiscard]] int addDialogLevelIndex() const;
    [[nodiscard]] QString nameError() const { return m_nameError; }
    [[nodiscard]] QString addError() const { return m_addError; }
    [[nodiscard]] bool adding() const { return m_adding; }

    // The typed duration when it is a whole number, otherwise 45 (the repository clamps).
    [[nodiscard]] static int parseDuration(const QString &text);

    Q_INVOKABLE void selectLevel(const QString &examLevelId);
    Q_INVOKABLE void toggleExamLevel(const QString &examLevelId, bool enabled);
    Q_INVOKABLE void toggleSubject(const QString &subjectId, bool active);
    Q_INVOKABLE void openAddDialog();
    Q_INVOKABLE void closeAddDialog();
    // Keeps the dialog open with a message when the name is blank or the save fails.
    Q_INVOKABLE void addSubject(const QString &examLevelId, const QString &name, const QString &code,
                                const QString &duration, const QString &category);

signals:
    void changed();
    void dialogChanged();

private:
    void reportWriteFailure(QFuture<void> write);

    AppContext *m_context;
    QString m_selectedLevelId = QStringLiteral("junior_waec");
    bool m_addDialogOpen = false;
    bool m_adding = false;
    QString m_nameError;
    QString m_addError;
};

} // namespace orvane
