#pragma once

#include "core/platform/exportflow.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace orvane {

class Clock;
class Notices;
class Router;
namespace db {
class Database;
}

// Packs carried between the lab's computers, from the console: the results pack of the class
// results tab, the bank pack of the Question Banks tab, and the import of either. One piece of
// work at a time; the files are picked through the view's dialogs.
class PackTransferController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(bool importing READ importing NOTIFY busyChanged)
    Q_PROPERTY(QUrl documentsFolder READ documentsFolder CONSTANT)
    // The active banks offered for a bank pack ({id, label}) and those chosen of them.
    Q_PROPERTY(QVariantList bankChoices READ bankChoices NOTIFY bankChoicesChanged)
    Q_PROPERTY(QStringList chosenBankIds READ chosenBankIds NOTIFY bankChoicesChanged)

public:
    explicit PackTransferController(QObject *parent = nullptr);
    struct Services {
        db::Database &database;
        Router &router;
        Notices &notices;
        const Clock &clock;
    };
    PackTransferController(Services services, QObject *parent = nullptr);

    [[nodiscard]] bool busy() const { return m_export.running() || m_importing || m_awaitingFile; }
    [[nodiscard]] bool importing() const { return m_importing; }
    [[nodiscard]] static QUrl documentsFolder();
    // "orvane_results_<computer>_yyyyMMdd_HHmm.orvpack" and the like: the computer's name in
    // characters every file system takes.
    [[nodiscard]] QString suggestedFileName(const QString &prefix) const;

    // Every completed paper of this computer, with what it needs elsewhere.
    Q_INVOKABLE void exportResultsPack();
    [[nodiscard]] QVariantList bankChoices() const { return m_bankChoices; }
    [[nodiscard]] QStringList chosenBankIds() const { return m_chosenBankIds; }
    // Reads this computer's active banks, all chosen, and asks the view to show them
    // (bankChoiceRequested); with none, a sentence says so instead.
    Q_INVOKABLE void chooseBanks();
    Q_INVOKABLE void toggleBank(const QString &bankId);
    Q_INVOKABLE void chooseAllBanks(bool all);
    // The chosen banks with their subjects, through the save dialog.
    Q_INVOKABLE void exportChosenBanks();
    // The view's answers to saveDialogRequested.
    Q_INVOKABLE void saveTo(const QUrl &file) { m_export.choose(file); }
    Q_INVOKABLE void cancelSave() { m_export.cancel(); }
    // Asks the view for a pack (openDialogRequested), then merges it and tells what it added.
    Q_INVOKABLE void importPack();
    Q_INVOKABLE void importFrom(const QUrl &file);
    Q_INVOKABLE void cancelImport();

signals:
    void busyChanged();
    void saveDialogRequested(const QString &title, const QString &fileName);
    void openDialogRequested(const QString &title);
    void bankChoicesChanged();
    void bankChoiceRequested();

private:
    [[nodiscard]] bool isShown() const;
    void setImporting(bool importing);

    Services m_services;
    ExportFlow m_export;
    bool m_awaitingFile = false;
    bool m_importing = false;
    QVariantList m_bankChoices;
    QStringList m_chosenBankIds;
};

} // namespace orvane
