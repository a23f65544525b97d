/*
 * Exports and imports pack files for the console, one job at a time. Exports go through m_export,
 * which is handed the work to run, the suggested file name and the sentences for success and
 * failure; the view answers its path request with saveTo or cancelSave. An import goes from
 * importPack, which only asks for a file, to importFrom, which starts the merge. busy() is the
 * gate the public actions check, and it joins three states: a running export, an open file
 * question and a running merge. Each change to one of them must therefore be followed by
 * busyChanged.
 */
#include "packtransfercontroller.h"

#include "app/appcontext.h"
#include "core/database/connection.h"
#include "core/database/database.h"
#include "core/platform/localfiles.h"
#include "core/platform/notices.h"
#include "core/utils/continuation.h"
#include "features/admin/data/resultspack.h"

#include <QPointer>
#include <QRegularExpression>

namespace orvane {

// Used when QML creates the object: the services are taken from the application context, then
// handed to the constructor below.
PackTransferController::PackTransferController(QObject *parent)
    : PackTransferController(
          [] {
              AppContext &app = *AppContext::instance();
              return Services{app.database(), *app.router(), *app.notices(), app.clock()};
          }(),
          parent)
{
}

// m_services has to be initialised before m_export, which takes its notices from it; the member
// order in the class guarantees this.
PackTransferController::PackTransferController(Services services, QObject *parent)
    : QObject(parent), m_services(services), m_export(m_services.notices, [this] { return isShown(); })
{
    // busy() includes m_export.running(), so a change there is announced as a change of busy.
    connect(&m_export, &ExportFlow::runningChanged, this, &PackTransferController::busyChanged);
    connect(&m_export, &ExportFlow::pathRequested, this, &PackTransferController::saveDialogRequested);
}

QUrl PackTransferController::documentsFolder()
{
    return documentsFolderUrl();
}

QString PackTransferController::suggestedFileName(const QString &prefix) const
{
    static const QRegularExpression unsafe(QStringLiteral("[^A-Za-z0-9_-]+"));
    // Each run of characters outside letters, digits, underscore and hyphen becomes a single
    // hyphen: "Lab PC (2)" gives "Lab-PC-2-".
    const QString computer = pack::computerName().replace(unsafe, QStringLiteral("-"));
    return QStringLiteral("%1_%2_%3.%4")
        .arg(prefix, computer, m_services.clock.now().toString(QStringLiteral("yyyyMMdd_HHmm")), pack::fileSuffix);
}

bool PackTransferController::isShown() const
{
    return m_services.router.screen() == QLatin1String("AdminDashboardScreen");
}

namespace {

QFuture<QByteArray> packBytes(db::Database &database, pack::ExportRequest request)
{
    // Only the bytes are kept from the export result. If the export fails, the continuation is
    // skipped and the error travels on in the returned future.
    return pack::exportPack(database, std::move(request)).then([](const pack::ExportResult &r) { return r.bytes; });
}

} // namespace

void PackTransferController::exportResultsPack()
{
    if (busy()) return;
    pack::ExportRequest request;
    request.kind = pack::Kind::Results;
    request.computerName = pack::computerName();
    request.now = m_services.clock.now();
    m_export.start([this, request] { return packBytes(m_services.database, request); },
                   {QStringLiteral("Export Results Pack"), suggestedFileName(QStringLiteral("orvane_results")),
                    [](const QString &path) { return QStringLiteral("Results pack saved to %1").arg(path); },
                    QStringLiteral("Could not export the results pack: %1")});
}

void PackTransferController::chooseBanks()
{
    if (busy()) return;
    whenDone(
        m_services.database.run([](db::Connection &c) {
            QVariantList banks;
            // NOCASE makes "biology" and "Biology" compare equal; the id then settles their order,
            // so the list is the same on each read.
            for (auto st = c.prepare("SELECT id, title, question_count FROM question_banks WHERE is_archived = 0 "
                                     "ORDER BY title COLLATE NOCASE, id");
                 st.step();)
                banks.append(QVariantMap{
                    {QStringLiteral("id"), st.get<QString>(0)},
                    {QStringLiteral("label"),
                     QStringLiteral("%1 \u00b7 %2 Qs").arg(st.get<QString>(1)).arg(st.get<qint64>(2))}});
            return banks;
        }),
        this,
        [](PackTransferController *self, const QVariantList &banks) {
            if (banks.isEmpty()) {
                self->m_services.notices.show(
                    QStringLiteral("There are no active question banks to export; import or restore one first."));
                return;
            }
            // The choices must be stored before chooseAllBanks(true), which reads them and
            // announces both properties. The request to show them comes last, so the view opens on
            // a filled list.
            self->m_bankChoices = banks;
            self->chooseAllBanks(true);
            emit self->bankChoiceRequested();
        },
        [](PackTransferController *self, const QString &error) {
            self->m_services.notices.show(QStringLiteral("Could not read the question banks: %1").arg(error));
        });
}

void PackTransferController::toggleBank(const QString &bankId)
{
    // removeOne returns false when the id was not chosen, and only then is it added, at the end:
    // toggling b twice in a, b, c leaves a, c, b.
    if (!m_chosenBankIds.removeOne(bankId)) m_chosenBankIds << bankId;
    emit bankChoicesChanged();
}

void PackTransferController::chooseAllBanks(bool all)
{
    m_chosenBankIds.clear();
    if (all)
        for (const QVariant &bank : std::as_const(m_bankChoices))
            m_chosenBankIds << bank.toMap().value(QStringLiteral("id")).toString();
    emit bankChoicesChanged();
}

void PackTransferController::exportChosenBanks()
{
    if (busy() || m_chosenBankIds.isEmpty()) return;
    pack::ExportRequest request;
    request.kind = pack::Kind::Banks;
    // The request holds its own copy of the ids, so toggling banks later does not alter this
    // export.
    request.bankIds = m_chosenBankIds;
    request.computerName = pack::computerName();
    request.now = m_services.clock.now();
    m_export.start([this, request] { return packBytes(m_services.database, request); },
                   {QStringLiteral("Export Banks"), suggestedFileName(QStringLiteral("orvane_banks")),
                    [](const QString &path) { return QStringLiteral("Bank pack saved to %1").arg(path); },
                    QStringLiteral("Could not export the banks: %1")});
}

void PackTransferController::importPack()
{
    if (busy()) return;
    // Set before the signals, so that a view answering at once is accepted by importFrom or
    // cancelImport. Until one of them is called, busy() stays true and blocks other work.
    m_awaitingFile = true;
    emit busyChanged();
    emit openDialogRequested(QStringLiteral("Import Pack"));
}

void PackTransferController::cancelImport()
{
    // Only the first answer to an open question counts; a late or repeated cancel changes nothing
    // and emits nothing.
    if (!std::exchange(m_awaitingFile, false)) return;
    emit busyChanged();
}

void PackTransferController::setImporting(bool importing)
{
    if (importing == m_importing) return;
    m_importing = importing;
    emit busyChanged();
}

void PackTransferController::importFrom(const QUrl &file)
{
    // A file is taken once per importPack call; without an open question the call is ignored.
    if (!std::exchange(m_awaitingFile, false)) return;
    const QString path = file.isLocalFile() ? file.toLocalFile() : file.toString();
    // No file was named, so no merge starts, but the waiting flag has just dropped and busy has to
    // be announced.
    if (path.isEmpty()) {
        emit busyChanged();
        return;
    }
    // Raised before the signal, so listeners see busy pass straight from waiting to importing
    // without a false moment between.
    m_importing = true;
    emit busyChanged();
    // The merge's outcome is told even when the teacher has left the tab meanwhile: the
    // store has changed (or not) either way.
    Notices &notices = m_services.notices;
    // Turns null if the controller is destroyed during the merge. The callbacks test it before
    // touching the controller, and reach the notices through their own reference.
    const QPointer<PackTransferController> self(this);
    whenDoneAnyway(
        pack::importPack(m_services.database, path, m_services.clock.now()),
        [&notices, self](const pack::MergeSummary &summary) {
            notices.show(summary.text());
            if (self) self->setImporting(false);
        },
        [&notices, self](const QString &error) {
            notices.show(error);
            if (self) self->setImporting(false);
        });
}

} // namespace orvane
