/*
 * Runs backup and restore through one state, m_state, so only one of them can be under way. A
 * backup goes from Idle through AwaitingPath and BackingUp back to Idle; a restore goes through
 * AwaitingFile, Checking, Confirming and Restoring, and ends in the restart callback or, on an
 * error, in Idle. The steps test the state they expect, so late or repeated calls from the view
 * are ignored. Checking and copying run through QtConcurrent, and their continuations move the
 * state on.
 */
#include "backupscontroller.h"

#include "app/appcontext.h"
#include "core/database/usererror.h"
#include "core/platform/localfiles.h"
#include "core/utils/continuation.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

namespace orvane {

namespace {

BackupsController::Services appServices()
{
    AppContext &app = *AppContext::instance();
    // The path is copied, but the clock and the notices are references, so the context must
    // outlive the controller.
    return {app.database().path(), app.clock(), *app.notices()};
}

QString localPath(const QUrl &file)
{
    // A URL without the file scheme is kept as its text. An empty URL gives an empty string, which
    // saveTo and restoreFrom treat as a cancelled dialog.
    return file.isLocalFile() ? file.toLocalFile() : file.toString();
}

QString counted(qint64 n, const char *one, const char *many)
{
    // Only 1 takes the singular: "1 student", but "0 students" and "2 students".
    return QStringLiteral("%1 %2").arg(n).arg(QLatin1String(n == 1 ? one : many));
}

} // namespace

BackupsController::BackupsController(QObject *parent)
    : BackupsController(appServices(), [] { QCoreApplication::exit(0); }, parent)
{
}

BackupsController::BackupsController(Services services, Restart restart, QObject *parent)
    : QObject(parent), m_services(std::move(services)), m_restart(std::move(restart))
{
    // Fills the list at once, so the card does not start out empty when automatic backups exist.
    refresh();
}

QString BackupsController::databasePath() const
{
    return m_services.databasePath;
}

bool BackupsController::busy() const
{
    // Waiting for a dialog or the confirmation is not busy, yet not idle either: in AwaitingPath
    // both properties are false.
    return m_state == State::BackingUp || m_state == State::Checking || m_state == State::Restoring;
}

QString BackupsController::busyText() const
{
    switch (m_state) {
    case State::BackingUp:
        return QString::fromUtf8("Backing up\u2026");
    case State::Checking:
        return QString::fromUtf8("Checking the backup\u2026");
    case State::Restoring:
        return QString::fromUtf8("Restoring\u2026");
    default:
        return {};
    }
}

QString BackupsController::automaticFolder() const
{
    return QDir::toNativeSeparators(db::AutomaticBackups::folder(databasePath()));
}

QUrl BackupsController::documentsFolder()
{
    return documentsFolderUrl();
}

QString BackupsController::suggestedFileName() const
{
    // With the year first, the names sort by day. A second backup on the same day is offered the
    // same name.
    return QStringLiteral("orvane-backup-%1.sqlite").arg(m_services.clock.now().toString(QStringLiteral("yyyy-MM-dd")));
}

void BackupsController::setState(State state)
{
    // The busy, idle and confirmation properties all derive from this state, so this is where the
    // view learns of a change.
    if (state == m_state) return;
    m_state = state;
    emit changed();
}

void BackupsController::notify(const QString &text)
{
    m_services.notices.show(text);
}

void BackupsController::refresh()
{
    QVariantList rows;
    // Sizes are written the user's way and counted in steps of 1024 with one decimal, so 1536
    // bytes reads as 1.5 kilobytes.
    const QLocale locale;
    for (const auto &entry : db::AutomaticBackups::list(databasePath()))
        rows.append(QVariantMap{
            {QStringLiteral("date"), entry.date.toString(QStringLiteral("d MMM yyyy"))},
            {QStringLiteral("size"), locale.formattedDataSize(entry.sizeBytes, 1, QLocale::DataSizeTraditionalFormat)},
            {QStringLiteral("path"), QDir::toNativeSeparators(entry.path)},
        });
    m_automatic = rows;
    emit changed();
}

void BackupsController::backUpNow()
{
    if (m_state != State::Idle) return;
    // Set before the signal: a view that answers during the emit would otherwise meet Idle in
    // saveTo and have its path dropped.
    setState(State::AwaitingPath);
    emit saveDialogRequested(QStringLiteral("Back Up the Database"), suggestedFileName());
}

void BackupsController::cancelSave()
{
    // A cancel that arrives after saveTo has started the copy must not turn a running backup back
    // to Idle.
    if (m_state == State::AwaitingPath) setState(State::Idle);
}

void BackupsController::saveTo(const QUrl &file)
{
    if (m_state != State::AwaitingPath) return;
    const QString target = localPath(file);
    if (target.isEmpty()) {
        setState(State::Idle);
        return;
    }
    setState(State::BackingUp);
    // Told even when the card has gone meanwhile: whether a backup exists matters.
    const auto finished = [self = QPointer(this), notices = QPointer(&m_services.notices)](const QString &text) {
        if (notices) notices->show(text);
        if (!self) return;
        self->refresh();
        self->setState(State::Idle);
    };
    // The worker gets its own copies of both paths, since this object may be gone while it runs.
    // On failure, finished receives the error text and shows it as the notice.
    whenDoneAnyway(
        QtConcurrent::run([source = databasePath(), target] { return db::backupDatabase(source, target); }),
        [finished](const db::BackupInfo &info) {
            finished(QStringLiteral("Backup saved to %1.").arg(QDir::toNativeSeparators(info.path)));
        },
        finished);
}

void BackupsController::chooseRestore()
{
    if (m_state != State::Idle) return;
    setState(State::AwaitingFile);
    emit openDialogRequested(QStringLiteral("Restore From Backup"));
}

void BackupsController::restoreFrom(const QUrl &file)
{
    // Idle is accepted too, so a file can be handed over without chooseRestore having asked for
    // one.
    if (m_state != State::AwaitingFile && m_state != State::Idle) return;
    const QString path = localPath(file);
    if (path.isEmpty()) {
        setState(State::Idle);
        return;
    }
    setState(State::Checking);
    // Tied to this object, unlike the backup: nothing has been confirmed yet, so the result
    // matters only while the card exists.
    whenDone(
        QtConcurrent::run([path] { return db::inspectBackup(path); }), this,
        [](BackupsController *self, const db::BackupInfo &info) {
            self->m_chosen = info;
            // The time is fixed here once. confirmText names the kept file from it and
            // confirmRestore stages with it, so both use the same time however long the question
            // stays open.
            self->m_chosenAt = self->m_services.clock.now();
            self->setState(State::Confirming);
        },
        [](BackupsController *self, const QString &error) {
            self->notify(error);
            self->setState(State::Idle);
        });
}

QString BackupsController::confirmText() const
{
    // Outside Confirming, m_chosen is either unset or left over from an earlier choice.
    if (m_state != State::Confirming) return {};
    // The single arg call fills all five places in one pass, so a percent sign inside an inserted
    // text is not taken for a placeholder.
    return QStringLiteral("Restore the backup of %1? It holds %2, %3 and %4. The current database is kept beside it "
                          "as %5. Orvane restarts afterwards.")
        .arg(m_chosen.modified.toString(QStringLiteral("d MMM yyyy, HH:mm")),
             counted(m_chosen.rows(QStringLiteral("student_users")), "student", "students"),
             counted(m_chosen.rows(QStringLiteral("question_banks")), "question bank", "question banks"),
             counted(m_chosen.completedPapers, "completed paper", "completed papers"),
             QFileInfo(db::keptFilePath(databasePath(), m_chosenAt)).fileName());
}

void BackupsController::cancelRestore()
{
    // Checking and Restoring are left alone, because their continuations are still to come and
    // will set the state themselves.
    if (m_state == State::AwaitingFile || m_state == State::Confirming) setState(State::Idle);
}

// The swap itself waits for the program to close: this process ends its event loop, the
// host lets the window and the AppContext (and with it the database worker) go, and only
// then renames the checked copy into place and starts the program again. So the file is
// never replaced under an open connection, and no second process races this one for it.
// What runs here is the slow, harmless part: checking the backup and copying it beside the
// database.
void BackupsController::confirmRestore()
{
    if (m_state != State::Confirming) return;
    // A second click now fails the test above. On success the state stays Restoring, so nothing
    // else can start before the program closes.
    setState(State::Restoring);
    const QString database = databasePath();
    // Confirmed is confirmed: carried through even when the card has gone meanwhile.
    whenDoneAnyway(
        QtConcurrent::run([backup = m_chosen.path, database, at = m_chosenAt] {
            // stageRestore runs first; if it throws, setPendingRestore is not reached, no restore
            // is registered and the error callback reports the reason.
            db::setPendingRestore(db::stageRestore(backup, database, at), database);
        }),
        [restart = m_restart] { restart(); },
        [self = QPointer(this), notices = QPointer(&m_services.notices)](const QString &error) {
            if (notices) notices->show(error);
            if (self) self->setState(State::Idle);
        });
}

} // namespace orvane
