#pragma once

#include "app/models/livelistmodel.h"
#include "core/platform/exportflow.h"
#include "features/admin/data/itemstatistics.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>

#include <QtQml/qqmlregistration.h>

namespace orvane {

class AdminRepository;
class Notices;

// The Item Analysis view of a bank (how each question did over the completed papers that held
// it) and the answer-key correction reached from it or from the question preview. Work that
// ends after the view closed shows nothing.
class ItemAnalysisController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool open READ open NOTIFY changed)
    Q_PROPERTY(QString bankId READ bankId NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    // The sentence shown instead of the table: no completed paper yet, or a failed read.
    Q_PROPERTY(QString message READ message NOTIFY changed)
    // "{n} completed paper(s) • mean … • SD … • KR-20 …".
    Q_PROPERTY(QString summary READ summary NOTIFY changed)
    Q_PROPERTY(bool flagsFirst READ flagsFirst WRITE setFlagsFirst NOTIFY changed)
    // Rows {questionId, number, heading, stem, count, facility, facilityText, discrimination,
    // discriminationText, hasDiscrimination, segments [{letter, share, isKey}], keyText, flags
    // [{text, tone}]}, by number or flagged first.
    Q_PROPERTY(orvane::LiveListModel *rows READ rows CONSTANT)
    Q_PROPERTY(bool exporting READ exporting NOTIFY exportingChanged)
    Q_PROPERTY(QUrl documentsFolder READ documentsFolder CONSTANT)
    // The key change dialog.
    Q_PROPERTY(bool keyDialogOpen READ keyDialogOpen NOTIFY keyDialogChanged)
    Q_PROPERTY(QString keyDialogTitle READ keyDialogTitle NOTIFY keyDialogChanged)
    Q_PROPERTY(QString keyDialogText READ keyDialogText NOTIFY keyDialogChanged)
    Q_PROPERTY(QStringList keyChoices READ keyChoices NOTIFY keyDialogChanged)
    Q_PROPERTY(QString chosenLetter READ chosenLetter NOTIFY keyDialogChanged)
    Q_PROPERTY(QString keyConfirmText READ keyConfirmText NOTIFY keyDialogChanged)
    Q_PROPERTY(bool keyBusy READ keyBusy NOTIFY keyDialogChanged)

public:
    struct Services {
        AdminRepository &repository;
        Notices &notices;
        std::function<void()> keyChanged; // after a committed key change (kept reports go stale)
    };
    explicit ItemAnalysisController(QObject *parent = nullptr);
    ItemAnalysisController(Services services, QObject *parent = nullptr);

    [[nodiscard]] bool open() const { return m_open; }
    [[nodiscard]] QString bankId() const { return m_bankId; }
    [[nodiscard]] QString title() const;
    [[nodiscard]] bool loading() const { return m_loading; }
    [[nodiscard]] QString message() const;
    [[nodiscard]] QString summary() const;
    [[nodiscard]] bool flagsFirst() const { return m_flagsFirst; }
    void setFlagsFirst(bool flagsFirst);
    [[nodiscard]] LiveListModel *rows() const { return m_rows; }
    [[nodiscard]] bool exporting() const { return m_export.running(); }
    [[nodiscard]] static QUrl documentsFolder();
    [[nodiscard]] bool keyDialogOpen() const { return m_key.has_value(); }
    [[nodiscard]] QString keyDialogTitle() const;
    [[nodiscard]] QString keyDialogText() const;
    [[nodiscard]] QStringList keyChoices() const;
    [[nodiscard]] QString chosenLetter() const { return m_chosen; }
    [[nodiscard]] QString keyConfirmText() const;
    [[nodiscard]] bool keyBusy() const { return m_keyBusy; }

    // The words of a flag as people read them, and its colour family ("error", "amber", "blue").
    [[nodiscard]] static QString flagText(const QString &flag);
    [[nodiscard]] static QString flagTone(const QString &flag);
    // One row of the table.
    [[nodiscard]] static LiveListModel::Row row(const itemstats::QuestionStatistics &q);

    // Reads the bank's statistics and shows them.
    Q_INVOKABLE void openFor(const QString &bankId);
    Q_INVOKABLE void close();
    // Reads question `number` of the bank with the papers a change would re-score, then asks.
    Q_INVOKABLE void requestKeyChange(const QString &bankId, int number);
    Q_INVOKABLE void chooseLetter(const QString &letter);
    Q_INVOKABLE void confirmKeyChange();
    Q_INVOKABLE void cancelKeyChange();
    // The table as a spreadsheet, written where the view's save dialog says.
    Q_INVOKABLE void exportCsv();
    Q_INVOKABLE void saveExportTo(const QUrl &file) { m_export.choose(file); }
    Q_INVOKABLE void cancelExport() { m_export.cancel(); }

signals:
    void changed();
    void exportingChanged();
    void keyDialogChanged();
    void answerKeyChanged(const QString &bankId, int number);
    void saveDialogRequested(const QString &title, const QString &fileName);

private:
    void load();
    void applyOrder();

    Services m_services;
    LiveListModel *m_rows;
    ExportFlow m_export;
    bool m_open = false;
    bool m_loading = false;
    bool m_flagsFirst = false;
    QString m_bankId;
    QString m_error;
    std::optional<itemstats::BankStatistics> m_statistics;
    quint64 m_generation = 0; // answers to an earlier request are dropped
    struct PendingKey {
        QString bankId;
        int number = 0;
        QString stem;
        QString key;
        QStringList letters;
        int papers = 0;
    };
    std::optional<PendingKey> m_key;
    QString m_chosen;
    bool m_keyBusy = false;
};

} // namespace orvane
