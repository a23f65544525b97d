#pragma once

#include "core/database/backup.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace orvane {

class Clock;
class Notices;

// The Settings tab's Backups card: a backup to a file the user picks, a restore from one
// (checked, confirmed, then carried out by the host after the program has closed its
// database, followed by a restart), and the list of automatic backups. The copies run off
// the interface thread; one at a time.
class BackupsController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(QString busyText READ busyText NOTIFY changed)
    // Whether a backup or restore may be started now.
    Q_PROPERTY(bool idle READ idle NOTIFY changed)
    // [{date, size, path}] of the automatic backups, newest first.
    Q_PROPERTY(QVariantList automaticBackups READ automaticBackups NOTIFY changed)
    Q_PROPERTY(QString automaticFolder READ automaticFolder CONSTANT)
    Q_PROPERTY(bool confirmOpen READ confirmOpen NOTIFY changed)
    Q_PROPERTY(QString confirmText READ confirmText NOTIFY changed)
    Q_PROPERTY(QUrl documentsFolder READ documentsFolder CONSTANT)

public:
    using Restart = std::function<void()>;

    explicit BackupsController(QObject *parent = nullptr);
    struct Services {
        QString databasePath;
        const Clock &clock;
        Notices &notices;
    };
    // restart: what happens once a restore is staged (the app ends its event loop).
    BackupsController(Services services, Restart restart, QObject *parent = nullptr);

    [[nodiscard]] bool busy() const;
    [[nodiscard]] QString busyText() const;
    [[nodiscard]] bool idle() const { return m_state == State::Idle; }
    [[nodiscard]] QVariantList automaticBackups() const { return m_automatic; }
    [[nodiscard]] QString automaticFolder() const;
    [[nodiscard]] bool confirmOpen() const { return m_state == State::Confirming; }
    [[nodiscard]] QString confirmText() const;
    [[nodiscard]] static QUrl documentsFolder();

    // "orvane-backup-yyyy-MM-dd.sqlite" for today.
    [[nodiscard]] QString suggestedFileName() const;

    // Asks the view for a path (saveDialogRequested); the answer comes to saveTo / cancelSave.
    Q_INVOKABLE void backUpNow();
    Q_INVOKABLE void saveTo(const QUrl &file);
    Q_INVOKABLE void cancelSave();
    // Asks the view for a backup file (openDialogRequested); the answer comes to restoreFrom.
    Q_INVOKABLE void chooseRestore();
    // Checks the file; a good one opens the confirmation, a bad one is refused in a notice.
    Q_INVOKABLE void restoreFrom(const QUrl &file);
    Q_INVOKABLE void confirmRestore();
    Q_INVOKABLE void cancelRestore();
    // Reads the automatic-backups folder again.
    Q_INVOKABLE void refresh();

signals:
    void changed();
    void saveDialogRequested(const QString &title, const QString &fileName);
    void openDialogRequested(const QString &title);

private:
    enum class State { Idle, AwaitingPath, BackingUp, AwaitingFile, Checking, Confirming, Restoring };

    void setState(State state);
    void notify(const QString &text);
    [[nodiscard]] QString databasePath() const;

    Services m_services;
    Restart m_restart;
    State m_state = State::Idle;
    QVariantList m_automatic;
    db::BackupInfo m_chosen;
    QDateTime m_chosenAt;
};

} // namespace orvane
