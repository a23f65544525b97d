#pragma once

#include "app/models/livelistmodel.h"
#include "core/platform/exportflow.h"
#include "features/admin/data/banksummary.h"

#include <QFuture>
#include "core/database/livequery.h"

#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariantList>

#include <optional>
#include <QtQml/qqmlregistration.h>

namespace orvane {

class AdminRepository;
class Notices;

// The Question Banks tab: the live bank list, the question preview, and archive, delete and
// restore with the rule that keeps recorded results intact. Nothing outlives the tab: work
// that ends after it closed shows no dialog or notice.
class BanksTabController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    // "Error loading banks: ..." when the list could not be read, otherwise empty.
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    Q_PROPERTY(bool empty READ empty NOTIFY changed)
    // Rows {bankId, badge, title, subtitle, archived}, newest year first.
    Q_PROPERTY(orvane::LiveListModel *banks READ banks CONSTANT)
    // The question preview: its title and [{heading, answer, explanation}].
    Q_PROPERTY(bool inspectOpen READ inspectOpen NOTIFY dialogsChanged)
    Q_PROPERTY(QString inspectTitle READ inspectTitle NOTIFY dialogsChanged)
    Q_PROPERTY(QVariantList inspectQuestions READ inspectQuestions NOTIFY dialogsChanged)
    Q_PROPERTY(QString inspectBankId READ inspectBankId NOTIFY dialogsChanged)
    // The confirmation before a bank is archived (used by sessions) or deleted (unused).
    Q_PROPERTY(bool confirmOpen READ confirmOpen NOTIFY dialogsChanged)
    Q_PROPERTY(bool confirmArchives READ confirmArchives NOTIFY dialogsChanged)
    Q_PROPERTY(QString confirmTitle READ confirmTitle NOTIFY dialogsChanged)
    Q_PROPERTY(QString confirmText READ confirmText NOTIFY dialogsChanged)
    Q_PROPERTY(QString confirmButton READ confirmButton NOTIFY dialogsChanged)
    // The inspected bank written out as a file: {format, label} per format, and whether one is being written.
    Q_PROPERTY(QVariantList exportChoices READ exportChoices CONSTANT)
    Q_PROPERTY(bool exporting READ exporting NOTIFY exportingChanged)
    // Where the export dialog starts.
    Q_PROPERTY(QUrl documentsFolder READ documentsFolder CONSTANT)

public:
    explicit BanksTabController(QObject *parent = nullptr);
    struct Services {
        AdminRepository &repository;
        std::shared_ptr<db::LiveQuery<QList<BankSummary>>> banks;
        Notices &notices;
    };
    BanksTabController(Services services, QObject *parent = nullptr);

    [[nodiscard]] bool loading() const;
    [[nodiscard]] QString errorText() const;
    [[nodiscard]] bool empty() const;
    [[nodiscard]] LiveListModel *banks() const { return m_banks; }
    [[nodiscard]] bool inspectOpen() const { return m_inspectOpen; }
    [[nodiscard]] QString inspectTitle() const { return m_inspectTitle; }
    [[nodiscard]] QVariantList inspectQuestions() const { return m_inspectQuestions; }
    [[nodiscard]] QString inspectBankId() const { return m_inspectOpen ? m_inspectBankId : QString(); }
    [[nodiscard]] bool confirmOpen() const { return m_pending.has_value(); }
    [[nodiscard]] bool confirmArchives() const { return m_pendingSessions > 0; }
    [[nodiscard]] QString confirmTitle() const;
    [[nodiscard]] QString confirmText() const;
    [[nodiscard]] QString confirmButton() const;
    [[nodiscard]] static QVariantList exportChoices();
    [[nodiscard]] bool exporting() const { return m_export.running(); }
    [[nodiscard]] static QUrl documentsFolder();

    // The badge text: the year from its third character on (25 for 2025); shorter years whole.
    [[nodiscard]] static QString yearBadge(int year);
    // One row of the list.
    [[nodiscard]] static LiveListModel::Row row(const BankSummary &summary);

    Q_INVOKABLE void inspect(const QString &bankId);
    Q_INVOKABLE void closeInspect();
    // Reads the shown preview's questions again (after an answer key changed).
    Q_INVOKABLE void refreshInspect();
    // Counts the sessions drawing from the bank, then asks to archive or to delete it.
    Q_INVOKABLE void requestDelete(const QString &bankId);
    Q_INVOKABLE void confirm();
    Q_INVOKABLE void cancelConfirm();
    Q_INVOKABLE void restore(const QString &bankId);
    // Writes the inspected bank in that format ("json", "txt", "csv") to a file the view asks
    // for (saveDialogRequested); a bank the format cannot carry unchanged is refused with a notice.
    Q_INVOKABLE void exportInspected(const QString &format);
    // The view's answer to saveDialogRequested.
    Q_INVOKABLE void saveExportTo(const QUrl &file) { m_export.choose(file); }
    Q_INVOKABLE void cancelExport() { m_export.cancel(); }

signals:
    void changed();
    void dialogsChanged();
    void exportingChanged();
    // nameFilter and suffix fit the chosen format.
    void saveDialogRequested(const QString &title, const QString &fileName, const QString &nameFilter,
                             const QString &suffix);

private:
    [[nodiscard]] std::optional<BankSummary> find(const QString &bankId) const;
    void notify(const QString &text);

    Services m_services;
    LiveListModel *m_banks;
    bool m_inspectOpen = false;
    QString m_inspectBankId;
    QString m_exportSuffix;
    ExportFlow m_export;
    QString m_inspectTitle;
    QVariantList m_inspectQuestions;
    std::optional<BankSummary> m_pending; // the bank the confirmation is about
    int m_pendingSessions = 0;
};

} // namespace orvane
