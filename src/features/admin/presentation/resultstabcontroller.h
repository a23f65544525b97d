#pragma once

#include "core/platform/exportflow.h"
#include "features/admin/data/classresults.h"

#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace orvane {

class AppContext;

// The console's class results: the live completed papers through the four filters, the
// headline figures, one card per paper, and the CSV and PDF exports of what is shown.
class ResultsTabController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool loadFailed READ loadFailed NOTIFY changed)
    Q_PROPERTY(QString levelFilter READ levelFilter WRITE setLevelFilter NOTIFY changed)
    Q_PROPERTY(QString classFilter READ classFilter WRITE setClassFilter NOTIFY changed)
    Q_PROPERTY(QString subjectFilter READ subjectFilter WRITE setSubjectFilter NOTIFY changed)
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY changed)
    // [{text, value}] for each drop-down, the "all" choice first.
    Q_PROPERTY(QVariantList levelChoices READ levelChoices NOTIFY changed)
    Q_PROPERTY(QVariantList classChoices READ classChoices CONSTANT)
    Q_PROPERTY(QVariantList subjectChoices READ subjectChoices NOTIFY changed)
    Q_PROPERTY(QString heading READ heading NOTIFY changed)
    // [{title, value}] for the four tiles.
    Q_PROPERTY(QVariantList tiles READ tiles NOTIFY changed)
    // [{sessionId, gradeCode, gradeColor, gradeBackground, title, line}], newest first.
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
    Q_PROPERTY(bool exporting READ exporting NOTIFY changed)
    Q_PROPERTY(bool canExport READ canExport NOTIFY changed)
    Q_PROPERTY(QUrl documentsFolder READ documentsFolder CONSTANT)

public:
    explicit ResultsTabController(QObject *parent = nullptr);
    // For tests: a controller on a given context instead of the app-wide one.
    explicit ResultsTabController(AppContext *context, QObject *parent = nullptr);

    [[nodiscard]] bool loading() const;
    [[nodiscard]] bool loadFailed() const;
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
    [[nodiscard]] QVariantList rows() const;
    [[nodiscard]] bool exporting() const { return m_export.running(); }
    [[nodiscard]] bool canExport() const { return !m_export.running() && !m_shown.isEmpty(); }
    [[nodiscard]] static QUrl documentsFolder();

    // The rows the tab shows now.
    [[nodiscard]] const QList<SessionResultRow> &shownRows() const { return m_shown; }

    Q_INVOKABLE void exportCsv();
    Q_INVOKABLE void exportPdf();
    // The view's answer to saveDialogRequested.
    Q_INVOKABLE void saveTo(const QUrl &file) { m_export.choose(file); }
    Q_INVOKABLE void cancelSave() { m_export.cancel(); }
    // Opens the paper's review on top of the console.
    Q_INVOKABLE void inspect(const QString &sessionId);

signals:
    void changed();
    // extension: "csv" or "pdf", the only kind the dialog should offer.
    void saveDialogRequested(const QString &title, const QString &fileName, const QString &extension);

private:
    void refresh();
    [[nodiscard]] QString stamp() const;
    [[nodiscard]] bool isShown() const;

    AppContext *m_context;
    classresults::Filters m_filters;
    QStringList m_subjects;
    QList<SessionResultRow> m_shown;
    QString m_pendingExtension;
    ExportFlow m_export;
};

} // namespace orvane
