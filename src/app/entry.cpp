#include "entry.h"

#include "windowfiledrop.h"

#include "core/database/backup.h"

#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QLocale>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QQuickStyle>
#include <QResource>
#include <QtConcurrent/QtConcurrentRun>

#include <mutex>

#include <sqlite3.h>

void qml_register_types_Orvane(); // generated with the QML module

namespace orvane {

Entry::Entry(const QStringList &arguments) : m_arguments(arguments) {}

Entry::~Entry()
{
    m_automaticBackup.waitForFinished();
}

void Entry::registerTypes()
{
    static const bool registered = [] {
        // The style must be chosen once, before the first QML is loaded.
        QQuickStyle::setStyle(QStringLiteral("Basic"));
        qml_register_types_Orvane();
        return true;
    }();
    Q_UNUSED(registered);
}

void Entry::chooseRenderer()
{
    // The screens are flat (no shaders or layers), which the software renderer draws directly.
    // Without a working graphics driver, common on shared school computers, the GPU path runs
    // an emulated GPU (Mesa's llvmpipe, WARP) on the processor: at start it took about twice the
    // time and 85 MiB more, and its buffers grew with every paper sat. The screen tests have
    // always drawn with the software renderer.
    if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND") && qEnvironmentVariableIsEmpty("QSG_RHI_BACKEND"))
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
}

void Entry::addFonts()
{
    static std::once_flag added;
    std::call_once(added, [] {
        for (const char *file : {"NotoSans-Regular.ttf", "NotoSans-Bold.ttf",
                                 "NotoSansSymbols2-Regular.ttf", "NotoSansMath-Regular.ttf"}) {
            // The fonts are stored uncompressed: the font engine reads them where they lie in
            // the program instead of from a heap copy of each file (a few MiB at every start).
            const QResource font(QStringLiteral(":/assets/fonts/") + QLatin1String(file));
            if (font.isValid() && font.compressionAlgorithm() == QResource::NoCompression)
                QFontDatabase::addApplicationFontFromData(
                    QByteArray::fromRawData(reinterpret_cast<const char *>(font.data()), font.size()));
            else
                QFontDatabase::addApplicationFont(font.fileName());
        }
        // Each added font empties the family list; reading it now fills it again here rather
        // than at the first text the window lays out.
        QFontDatabase::families();
    });
}

void Entry::loadFonts()
{
    static const bool loaded = [] {
        addFonts();
        QFont font(QStringLiteral("Noto Sans"));
        font.setPointSizeF(10.5);
        QGuiApplication::setFont(font);
        return true;
    }();
    Q_UNUSED(loaded);
}

void Entry::preloadRoot(QQmlEngine &engine)
{
    registerTypes();
    // Where the module lies, before the loader thread resolves the first import.
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    for (const QUrl &url : {rootUrl(), QUrl(QStringLiteral("qrc:/qt/qml/Orvane/features/auth/presentation/HomeScreen.qml"))})
        new QQmlComponent(&engine, url, QQmlComponent::Asynchronous, &engine); // kept by the engine's cache
}

namespace {

QString reasonOf(const std::exception &e)
{
    QString reason = QString::fromUtf8(e.what()).trimmed();
    if (reason.endsWith(QLatin1Char('.'))) reason.chop(1);
    return reason;
}

} // namespace

QString Entry::unusableFileText(const db::UnusableFileError &e) const
{
    switch (e.kind()) {
    case db::UnusableFileError::NewerVersion:
        return QStringLiteral("The database file \"%1\" was made by a newer version of Orvane, so this "
                              "version cannot use it; the file has been left untouched, so install the "
                              "newer Orvane on this computer to open it.")
            .arg(m_databasePath);
    case db::UnusableFileError::ReadOnly:
        return QStringLiteral("Orvane cannot save to its database file \"%1\" because %2; nothing was "
                              "changed, so ask your ICT administrator to allow changes there and start "
                              "Orvane again.")
            .arg(m_databasePath, reasonOf(e));
    case db::UnusableFileError::Damaged:
        break;
    }
    return QStringLiteral("Orvane's database file \"%1\" cannot be used because %2; the file was left as "
                          "it is, so close this window and ask your ICT administrator to check it.")
        .arg(m_databasePath, reasonOf(e));
}

bool Entry::start(const QString &databasePath)
{
    begin(databasePath);
    if (!finish()) return false;
    checkFileBesideTheRun();
    return true;
}

void Entry::begin(const QString &databasePath)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    m_databasePath = databasePath.isEmpty() ? db::AppDatabase::defaultPath() : databasePath;
    if (m_databasePath.isEmpty()) return;
    m_databasePath = QDir::toNativeSeparators(QFileInfo(m_databasePath).absoluteFilePath());
    QDir().mkpath(QFileInfo(m_databasePath).absolutePath());
    m_opening = std::make_unique<db::AppDatabase>(m_databasePath);
    m_seeding = m_opening->ensureSeeded();
}

bool Entry::finish()
{
    if (!m_opening) {
        m_error = QStringLiteral("Orvane could not find your Documents folder, where it keeps its "
                                 "database file \"%1\"; check that the folder exists and try again.")
                      .arg(db::AppDatabase::fileName);
        return false;
    }
    std::unique_ptr<db::AppDatabase> database = std::move(m_opening);
    try {
        m_seeding.waitForFinished();
    } catch (const db::UnusableFileError &e) {
        m_error = unusableFileText(e);
        if (e.kind() == db::UnusableFileError::Damaged) offerNewestBackup();
        return false;
    } catch (const std::exception &e) {
        // A damaged page the open itself reads: the whole-file check comes later, beside the run.
        if (const auto *failure = dynamic_cast<const db::DatabaseError *>(&e);
            failure && (failure->code() & 0xff) == SQLITE_CORRUPT) {
            m_error = unusableFileText(db::UnusableFileError(db::UnusableFileError::Damaged,
                                                             std::string("the file is damaged: ") + e.what()));
            offerNewestBackup();
            return false;
        }
        m_error = QStringLiteral("Orvane could not open its database file \"%1\" (%2); "
                                 "the file was left as it is, so close this window and ask your "
                                 "ICT administrator to check it.")
                      .arg(m_databasePath, reasonOf(e));
        offerNewestBackup();
        return false;
    }
    // The day's copy is taken beside the running program; a failed copy never stops it.
    m_automaticBackup = QtConcurrent::run([path = m_databasePath, today = QDate::currentDate()] {
        db::AutomaticBackups::takeIfDue(path, today);
    });
    m_context = std::make_unique<AppContext>(std::move(database));
    return true;
}

void Entry::checkFileBesideTheRun()
{
    if (!m_context || m_integrityCheck) return;
    m_integrityCheck = std::make_unique<db::IntegrityCheck>(m_databasePath);
    Notices *notices = m_context->notices();
    // A watcher rather than QFuture::then: its report is an event to an object of this thread,
    // dropped if the watcher is gone, never a call racing the end of the run.
    m_integrityWatcher = std::make_unique<QFutureWatcher<QString>>();
    QObject::connect(m_integrityWatcher.get(), &QFutureWatcherBase::finished, notices,
                     [notices, watcher = m_integrityWatcher.get(), path = m_databasePath] {
        QString damage = watcher->result();
        if (damage.isEmpty()) return;
        if (damage.endsWith(QLatin1Char('.'))) damage.chop(1);
        const auto backups = db::AutomaticBackups::list(path);
        const QString next =
            backups.isEmpty()
                ? QStringLiteral("close Orvane and ask your ICT administrator to check the file before more work "
                                 "is done.")
                : QStringLiteral("close Orvane and start it again to restore the backup of %1.")
                      .arg(QLocale().toString(backups.first().date, QStringLiteral("d MMMM yyyy")));
        notices->showPersistent(
            QStringLiteral("Orvane's database file cannot be trusted because %1; %2").arg(damage, next));
    });
    m_integrityWatcher->setFuture(m_integrityCheck->result());
}

void Entry::offerNewestBackup()
{
    const auto backups = db::AutomaticBackups::list(m_databasePath);
    if (backups.isEmpty()) return;
    m_offeredBackup = backups.first().path;
    m_offeredDate = QLocale().toString(backups.first().date, QStringLiteral("d MMMM yyyy"));
    m_restoreText = QStringLiteral("Restore the backup of %1").arg(m_offeredDate);
}

bool Entry::restoreOfferedBackup()
{
    if (m_offeredBackup.isEmpty()) return false;
    try {
        const db::RestoreResult result =
            db::restoreDatabase(m_offeredBackup, m_databasePath, QDateTime::currentDateTime());
        m_restoreNotice = QStringLiteral("Restored the backup of %1. The damaged file is kept as %2.")
                              .arg(m_offeredDate, QFileInfo(result.keptPath).fileName());
        return true;
    } catch (const std::exception &e) {
        m_error = QStringLiteral("The backup could not be restored (%1); the database file \"%2\" was left "
                                 "as it was, so close this window and ask your ICT administrator to check it.")
                      .arg(reasonOf(e), m_databasePath);
        m_offeredBackup.clear();
        m_restoreText.clear();
        return false;
    }
}

void Entry::prepareEngine(QQmlEngine &engine) const
{
    loadFonts();
    registerTypes();
    // Qt.quit() from QML (the start-up failure window's "Close") ends the program.
    QObject::connect(&engine, &QQmlEngine::quit, QCoreApplication::instance(), &QCoreApplication::quit,
                     Qt::QueuedConnection);
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
}

void Entry::attachWindow(QWindow &window) const
{
    new WindowFileDrop(window); // owned by the window
}

QUrl Entry::rootUrl()
{
    return QUrl(QStringLiteral("qrc:/qt/qml/Orvane/app/OrvaneApp.qml"));
}

QUrl Entry::startupErrorUrl()
{
    return QUrl(QStringLiteral("qrc:/qt/qml/Orvane/app/StartupErrorView.qml"));
}

} // namespace orvane
