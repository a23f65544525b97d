#pragma once

#include "core/utils/jsonbankparser.h"
#include "features/admin/data/adminrepository.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace orvane {

class AdminRepository;
class AppContext;

// One file waiting for import, with the metadata the administrator may override.
struct StagedJsonFile {
    QString fileName;
    JsonBankParseResult result;
    QString examLevelId;
    QString classLevel;
    QString subjectName;
    int year = 0;
    int durationMinutes = 0;
    // The values held when the administrator started typing into the Year or Duration field:
    // a text that stops being a whole number (20x9) goes back to them, not to a prefix (20).
    std::optional<int> yearBeforeEdit;
    std::optional<int> durationBeforeEdit;

    [[nodiscard]] bool isValid() const { return result.isValid(); }
};

// The Import JSON tab: files are parsed as they arrive (drop, browse, paste) and staged;
// the selected one is inspected and corrected; all valid ones import in one action.
// Staged files live only as long as the tab.
class ImportTabController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // [{fileName, label, valid}] in staging order.
    Q_PROPERTY(QVariantList files READ files NOTIFY changed)
    Q_PROPERTY(int selectedIndex READ selectedIndex NOTIFY changed)
    Q_PROPERTY(bool hasSelection READ hasSelection NOTIFY changed)
    Q_PROPERTY(bool dragging READ dragging NOTIFY draggingChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(QString importLabel READ importLabel NOTIFY changed)
    Q_PROPERTY(bool canImport READ canImport NOTIFY changed)
    // The inspector of the selected file.
    Q_PROPERTY(bool selectedValid READ selectedValid NOTIFY changed)
    Q_PROPERTY(QString statusText READ statusText NOTIFY changed)
    Q_PROPERTY(QStringList shownErrors READ shownErrors NOTIFY changed)
    Q_PROPERTY(QString warningNote READ warningNote NOTIFY changed)
    Q_PROPERTY(QVariantList examLevels READ examLevels NOTIFY changed)
    Q_PROPERTY(int examLevelIndex READ examLevelIndex NOTIFY changed)
    Q_PROPERTY(QStringList classLevels READ classLevels CONSTANT)
    Q_PROPERTY(int classLevelIndex READ classLevelIndex NOTIFY changed)
    Q_PROPERTY(QString subjectName READ subjectName NOTIFY changed)
    Q_PROPERTY(QStringList subjectChoices READ subjectChoices NOTIFY changed)
    Q_PROPERTY(int year READ year NOTIFY changed)
    Q_PROPERTY(int durationMinutes READ durationMinutes NOTIFY changed)
    // [{text, answerLine}] for the first three questions.
    Q_PROPERTY(QVariantList preview READ preview NOTIFY changed)
    // Where the template dialog starts.
    Q_PROPERTY(QUrl documentsFolder READ documentsFolder CONSTANT)

public:
    static inline const QString pastedFileName = QStringLiteral("pasted_bank.json");
    static inline const QString templateFileName = QStringLiteral("orvane_sample_template.json");
    static constexpr int shownErrorCount = 5;
    static constexpr int previewCount = 3;
    static constexpr int earliestYear = AdminRepository::earliestBankYear;
    static constexpr int latestYear = AdminRepository::latestBankYear;

    explicit ImportTabController(QObject *parent = nullptr);
    // For tests: a controller on a given context instead of the app-wide one.
    explicit ImportTabController(AppContext *context, QObject *parent = nullptr);

    [[nodiscard]] const QList<StagedJsonFile> &staged() const { return m_staged; }
    [[nodiscard]] QVariantList files() const;
    [[nodiscard]] int selectedIndex() const { return m_selectedIndex; }
    [[nodiscard]] bool hasSelection() const { return selected() != nullptr; }
    [[nodiscard]] bool dragging() const { return m_dragging; }
    [[nodiscard]] bool busy() const { return m_busy; }
    [[nodiscard]] QString importLabel() const;
    [[nodiscard]] bool canImport() const { return !m_busy && validCount() > 0; }
    [[nodiscard]] bool selectedValid() const;
    [[nodiscard]] QString statusText() const;
    [[nodiscard]] QStringList shownErrors() const;
    [[nodiscard]] QString warningNote() const;
    [[nodiscard]] QVariantList examLevels() const;
    [[nodiscard]] int examLevelIndex() const;
    [[nodiscard]] QStringList classLevels() const;
    [[nodiscard]] int classLevelIndex() const;
    [[nodiscard]] QString subjectName() const;
    [[nodiscard]] QStringList subjectChoices() const;
    [[nodiscard]] int year() const;
    [[nodiscard]] int durationMinutes() const;
    [[nodiscard]] QVariantList preview() const;
    [[nodiscard]] static QUrl documentsFolder();

    // Appends the result and selects it; invalid results are staged too.
    void stage(const QString &fileName, const JsonBankParseResult &result);
    // Reads each path in turn and stages its parse. Dropped paths: a missing file is skipped,
    // an unreadable one gets its own notice. Chosen paths: any failure gets one notice.
    void stageDroppedPaths(const QStringList &paths);
    Q_INVOKABLE void stageChosenFiles(const QList<QUrl> &urls);
    // Blank text stages nothing.
    Q_INVOKABLE void stagePastedText(const QString &text);

    Q_INVOKABLE void select(int index);
    Q_INVOKABLE void remove(int index);
    Q_INVOKABLE void clear();

    Q_INVOKABLE void setExamLevel(const QString &examLevelId);
    Q_INVOKABLE void setClassLevel(const QString &classLevel);
    Q_INVOKABLE void setSubjectName(const QString &name);
    // Called on every keystroke: a whole number is staged; any other text stages the value
    // held before this edit began. endEdit() ends the edit (the field lost focus or was confirmed).
    Q_INVOKABLE void setYear(const QString &text);
    Q_INVOKABLE void setDuration(const QString &text);
    Q_INVOKABLE void endEdit();

    Q_INVOKABLE void importValid();
    Q_INVOKABLE void loadSamples();

    // The template goes to a chosen file; without one (or when writing fails) to the clipboard.
    Q_INVOKABLE void requestTemplate();
    void saveTemplateTo(const QString &path);
    Q_INVOKABLE void saveTemplateToUrl(const QUrl &file) { saveTemplateTo(file.toLocalFile()); }
    Q_INVOKABLE void copyTemplate();

signals:
    void changed();
    void draggingChanged();
    void saveDialogRequested(const QString &title, const QString &fileName);

private:
    struct PendingRead {
        QString path;
        bool dropped;
        int batch;
    };

    struct ImportRun {
        QPointer<ImportTabController> tab;
        AdminRepository *repository;
        QList<StagedJsonFile> files;
    };
    static void importStep(std::shared_ptr<ImportRun> run, int index);

    [[nodiscard]] const StagedJsonFile *selected() const;
    StagedJsonFile *selected();
    [[nodiscard]] int validCount() const;
    void notice(const QString &text);
    void readNext();

    AppContext *m_context;
    QList<StagedJsonFile> m_staged;
    int m_selectedIndex = 0;
    bool m_dragging = false;
    bool m_busy = false;
    QList<PendingRead> m_reads;
    bool m_reading = false;
    int m_batch = 0;
    int m_failedBatch = -1;
};

} // namespace orvane
