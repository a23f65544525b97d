#pragma once

#include "app/models/livelistfilter.h"
#include "app/models/livelistmodel.h"
#include "core/database/livequery.h"
#include "core/database/tables.h"
#include "core/export/resultfigures.h"
#include "core/platform/exportflow.h"
#include "features/admin/data/classresults.h"

#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace orvane {

class Clock;
class Notices;
class Router;
class SettingsProviders;

// The console's class results: the live completed papers through the four filters, the
// headline figures, one card per paper, and the CSV and PDF exports of what is shown.
// The cards are a live list: a filter or a keystroke only changes which rows show.
class ResultsTabController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(bool loadFailed READ loadFailed NOTIFY loadFailedChanged)
    Q_PROPERTY(QString levelFilter READ levelFilter WRITE setLevelFilter NOTIFY levelFilterChanged)
    Q_PROPERTY(QString classFilter READ classFilter WRITE setClassFilter NOTIFY classFilterChanged)
    Q_PROPERTY(QString subjectFilter READ subjectFilter WRITE setSubjectFilter NOTIFY subjectFilterChanged)
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)
    // [{text, value}] for each drop-down, the "all" choice first.
    Q_PROPERTY(QVariantList levelChoices READ levelChoices NOTIFY levelChoicesChanged)
    Q_PROPERTY(QVariantList classChoices READ classChoices CONSTANT)
    Q_PROPERTY(QVariantList subjectChoices READ subjectChoices NOTIFY subjectChoicesChanged)
    Q_PROPERTY(QString heading READ heading NOTIFY headingChanged)
    // [{title, value}] for the four tiles.
    Q_PROPERTY(QVariantList tiles READ tiles NOTIFY tilesChanged)
    // The shown papers, newest first, with the roles of rowRoles().
    Q_PROPERTY(orvane::LiveListFilter *rows READ rows CONSTANT)
    Q_PROPERTY(bool exporting READ exporting NOTIFY exportingChanged)
    Q_PROPERTY(bool canExport READ canExport NOTIFY canExportChanged)
    Q_PROPERTY(QUrl documentsFolder READ documentsFolder CONSTANT)

public:
    explicit ResultsTabController(QObject *parent = nullptr);
    struct Services {
        std::shared_ptr<db::LiveQuery<QList<SessionResultRow>>> results;
        std::shared_ptr<db::LiveQuery<QList<db::ExamLevel>>> levels;
        SettingsProviders &settings;
        Router &router;
        Notices &notices;
        const Clock &clock;
    };
    ResultsTabController(Services services, QObject *parent = nullptr);

    [[nodiscard]] bool loading() const { return m_papers->loading(); }
    [[nodiscard]] bool loadFailed() const { return !m_papers->error().isEmpty(); }
    [[nodiscard]] QString levelFilter() const { return m_filters.level; }
    void setLevelFilter(const QString &level);
    [[nodiscard]] QString classFilter() const { return m_filters.classLevel; }
    void setClassFilter(const QString &classLevel);
    [[nodiscard]] QString subjectFilter() const { return m_filters.subject; }
    void setSubjectFilter(const QString &subject);
    [[nodiscard]] QString searchText() const { return m_filters.search; }
    void setSearchText(const QString &text);
    [[nodiscard]] QVariantList levelChoices() const;
    [[nodiscard]] static QVariantList classChoices();
    [[nodiscard]] QVariantList subjectChoices() const;
    [[nodiscard]] QString heading() const;
    [[nodiscard]] QVariantList tiles() const;
    [[nodiscard]] LiveListFilter *rows() const { return m_shown; }
    [[nodiscard]] bool exporting() const { return m_export.running(); }
    [[nodiscard]] bool canExport() const { return !m_export.running() && m_shown->count() > 0; }
    [[nodiscard]] static QUrl documentsFolder();

    // The roles of a card: sessionId, gradeCode, gradeColor, gradeBackground, title, line,
    // then the fields the filters read.
    [[nodiscard]] static const QList<QByteArray> &rowRoles();
    // One card.
    [[nodiscard]] static LiveListModel::Row row(const SessionResultRow &result);
    // The papers the tab shows now, in their order: what the exports write.
    [[nodiscard]] QList<SessionResultRow> shownRows() const;

    Q_INVOKABLE void exportCsv();
    Q_INVOKABLE void exportPdf();
    // The view's answer to saveDialogRequested.
    Q_INVOKABLE void saveTo(const QUrl &file) { m_export.choose(file); }
    Q_INVOKABLE void cancelSave() { m_export.cancel(); }
    // Opens the paper's review on top of the console.
    Q_INVOKABLE void inspect(const QString &sessionId);

signals:
    void loadingChanged();
    void loadFailedChanged();
    void levelFilterChanged();
    void classFilterChanged();
    void subjectFilterChanged();
    void searchTextChanged();
    void levelChoicesChanged();
    void subjectChoicesChanged();
    void headingChanged();
    void tilesChanged();
    void exportingChanged();
    void canExportChanged();
    // extension: "csv" or "pdf", the only kind the dialog should offer.
    void saveDialogRequested(const QString &title, const QString &fileName, const QString &extension);

private:
    void papersArrived();
    void refilter();
    // After any change of the shown rows or the export: heading, tiles and the buttons.
    void shownChanged();
    [[nodiscard]] bool passes(const QVariantList &values) const;
    [[nodiscard]] QString stamp() const;
    [[nodiscard]] bool isShown() const;

    Services m_services;
    classresults::Filters m_filters;
    // Every completed paper, in the order of the source model's rows.
    QList<SessionResultRow> m_all;
    LiveListModel *m_papers;
    LiveListFilter *m_shown;
    QStringList m_subjects;
    ResultFigures m_figures;
    int m_shownCount = 0;
    bool m_canExport = false;
    QString m_pendingExtension;
    ExportFlow m_export;
};

} // namespace orvane
