#pragma once

#include "app/models/livelistmodel.h"
#include "core/utils/bankfiles.h"
#include "core/utils/jsonbankparser.h"
#include "features/admin/data/adminrepository.h"

#include <QByteArray>
#include <QList>
#include "catalogueservices.h"
#include "core/database/livequery.h"
#include "core/database/tables.h"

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
class Notices;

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
    // Its identity in the staging list: the same file may be staged twice, pasted text has no path.
    int id = 0;

    [[nodiscard]] bool isValid() const { return result.isValid(); }
};

// The Import JSON tab: files are parsed as they arrive (drop, browse, paste) and staged;
// the selected one is inspected and corrected; all valid ones import in one action.
// Staged files live only as long as the tab.
class ImportTabController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // Rows {fileKey, fileName, label, isValid, examLevelId, classLevel, subjectName, year,
    // durationMinutes} in staging order; an edit of one file changes that row only.
    Q_PROPERTY(orvane::LiveListModel *files READ files CONSTANT)
    Q_PROPERTY(int selectedIndex READ selectedIndex NOTIFY selectedIndexChanged)
    Q_PROPERTY(bool hasSelection READ hasSelection NOTIFY hasSelectionChanged)
    Q_PROPERTY(bool dragging READ dragging NOTIFY draggingChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(QString importLabel READ importLabel NOTIFY importLabelChanged)
    Q_PROPERTY(bool canImport READ canImport NOTIFY canImportChanged)
    // The inspector of the selected file.
    Q_PROPERTY(bool selectedValid READ selectedValid NOTIFY selectedValidChanged)
    Q_PROPERTY(QString statusText READ statusText NOTIFY statusTextChanged)
    Q_PROPERTY(QStringList shownErrors READ shownErrors NOTIFY shownErrorsChanged)
    Q_PROPERTY(QString warningNote READ warningNote NOTIFY warningNoteChanged)
    // "Format: Plain text" and the like, by the file's ending.
    Q_PROPERTY(QString formatText READ formatText NOTIFY formatTextChanged)
    // Rows {levelId, shortName} by sort order.
    Q_PROPERTY(orvane::LiveListModel *examLevels READ examLevels CONSTANT)
    Q_PROPERTY(int examLevelIndex READ examLevelIndex NOTIFY examLevelIndexChanged)
    Q_PROPERTY(QStringList classLevels READ classLevels CONSTANT)
    Q_PROPERTY(int classLevelIndex READ classLevelIndex NOTIFY classLevelIndexChanged)
    Q_PROPERTY(QString subjectName READ subjectName NOTIFY subjectNameChanged)
    Q_PROPERTY(QStringList subjectChoices READ subjectChoices NOTIFY subjectChoicesChanged)
    Q_PROPERTY(int year READ year NOTIFY yearChanged)
    Q_PROPERTY(int durationMinutes READ durationMinutes NOTIFY durationMinutesChanged)
    // [{text, answerLine}] for the first three questions.
    Q_PROPERTY(QVariantList preview READ preview NOTIFY previewChanged)
    // {format, label} of each sample template, JSON first.
    Q_PROPERTY(QVariantList templateChoices READ templateChoices CONSTANT)
    // Where the template dialog starts.
    Q_PROPERTY(QUrl documentsFolder READ documentsFolder CONSTANT)

public:
    static inline const QString pastedFileName = QStringLiteral("pasted_bank.json");
    static inline const QString templateFileName = QStringLiteral("orvane_sample_template.json");
    // What the open dialog lists.
    static inline const QString bankNameFilter = QStringLiteral("Question banks (*.json *.txt *.csv)");
    static constexpr int shownErrorCount = 5;
    static constexpr int previewCount = 3;
    static constexpr int earliestYear = AdminRepository::earliestBankYear;
    static constexpr int latestYear = AdminRepository::latestBankYear;

    explicit ImportTabController(QObject *parent = nullptr);
    using Services = CatalogueServices;
    ImportTabController(Services services, QObject *parent = nullptr);

    [[nodiscard]] const QList<StagedJsonFile> &staged() const { return m_staged; }
    [[nodiscard]] LiveListModel *files() const { return m_files; }
    [[nodiscard]] int selectedIndex() const { return m_shown.selectedIndex; }
    [[nodiscard]] bool hasSelection() const { return m_shown.hasSelection; }
    [[nodiscard]] bool dragging() const { return m_dragging; }
    [[nodiscard]] bool busy() const { return m_shown.busy; }
    [[nodiscard]] QString importLabel() const { return m_shown.importLabel; }
    [[nodiscard]] bool canImport() const { return m_shown.canImport; }
    [[nodiscard]] bool selectedValid() const { return m_shown.selectedValid; }
    [[nodiscard]] QString statusText() const { return m_shown.statusText; }
    [[nodiscard]] QStringList shownErrors() const { return m_shown.shownErrors; }
    [[nodiscard]] QString warningNote() const { return m_shown.warningNote; }
    [[nodiscard]] QString formatText() const { return m_shown.formatText; }
    [[nodiscard]] static QVariantList templateChoices();
    [[nodiscard]] LiveListModel *examLevels() const { return m_levels; }
    [[nodiscard]] int examLevelIndex() const { return m_shown.examLevelIndex; }
    [[nodiscard]] static QStringList classLevels();
    [[nodiscard]] int classLevelIndex() const { return m_shown.classLevelIndex; }
    [[nodiscard]] QString subjectName() const { return m_shown.subjectName; }
    [[nodiscard]] QStringList subjectChoices() const { return m_shown.subjectChoices; }
    [[nodiscard]] int year() const { return m_shown.year; }
    [[nodiscard]] int durationMinutes() const { return m_shown.durationMinutes; }
    [[nodiscard]] QVariantList preview() const { return m_shown.preview; }
    [[nodiscard]] static QUrl documentsFolder();

    // One row of the staged list.
    [[nodiscard]] static LiveListModel::Row fileRow(const StagedJsonFile &file);

    // Appends the result and selects it; invalid results are staged too.
    void stage(const QString &fileName, const JsonBankParseResult &result);
    // Reads each path in turn and stages its parse. Dropped paths: a missing file is skipped,
    // an unreadable one gets its own notice. Chosen paths: any failure gets one notice.
    void stageDroppedPaths(const QStringList &paths);
    Q_INVOKABLE void stageChosenFiles(const QList<QUrl> &urls);
    // Blank text stages nothing. JSON when it starts with "{" or "[", otherwise the plain-text layout.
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

    // The template of that format ("json", "txt", "csv") goes to a chosen file; without one
    // (or when writing fails) to the clipboard.
    Q_INVOKABLE void requestTemplate(const QString &format = QStringLiteral("json"));
    void saveTemplateTo(const QString &path);
    Q_INVOKABLE void saveTemplateToUrl(const QUrl &file) { saveTemplateTo(file.toLocalFile()); }
    Q_INVOKABLE void copyTemplate();

signals:
    void selectedIndexChanged();
    void hasSelectionChanged();
    void draggingChanged();
    void busyChanged();
    void importLabelChanged();
    void canImportChanged();
    void selectedValidChanged();
    void statusTextChanged();
    void shownErrorsChanged();
    void warningNoteChanged();
    void formatTextChanged();
    void examLevelIndexChanged();
    void classLevelIndexChanged();
    void subjectNameChanged();
    void subjectChoicesChanged();
    void yearChanged();
    void durationMinutesChanged();
    void previewChanged();
    // nameFilter and suffix fit the file's format.
    void saveDialogRequested(const QString &title, const QString &fileName, const QString &nameFilter,
                             const QString &suffix);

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

    // What the view shows, kept so that each property signals only when its own value changed.
    struct Shown {
        int selectedIndex = 0;
        bool hasSelection = false;
        bool busy = false;
        QString importLabel;
        bool canImport = false;
        bool selectedValid = false;
        QString statusText;
        QStringList shownErrors;
        QString warningNote;
        QString formatText;
        int examLevelIndex = -1;
        int classLevelIndex = -1;
        QString subjectName;
        QStringList subjectChoices;
        int year = 0;
        int durationMinutes = 0;
        QVariantList preview;
    };

    [[nodiscard]] const StagedJsonFile *selected() const;
    StagedJsonFile *selected();
    [[nodiscard]] int validCount() const;
    [[nodiscard]] Shown compute() const;
    // Brings the staged list's rows and every property up to the state, signalling what changed.
    void publish();
    void setBusy(bool busy);
    void notice(const QString &text);
    void readNext();

    Services m_services;
    LiveListModel *m_files;
    LiveListModel *m_levels;
    QList<StagedJsonFile> m_staged;
    int m_nextId = 1;
    int m_selectedIndex = 0;
    bool m_dragging = false;
    bool m_busy = false;
    Shown m_shown;
    QList<PendingRead> m_reads;
    bool m_reading = false;
    int m_batch = 0;
    int m_failedBatch = -1;
    BankFormat m_templateFormat = BankFormat::Json;
};

} // namespace orvane
