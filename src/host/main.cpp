// The host program: one window, the Qt Quick engine with the application, shown once the
// first screen exists.

#include "app/entry.h"
#include "core/database/appdatabase.h"
#include "core/database/backup.h"
#include "core/platform/firstframeexit.h"
#include "core/platform/instancelock.h"
#include "core/platform/processmemory.h"

#include <QGuiApplication>
#include <QProcess>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <cstdio>

#ifdef Q_OS_WIN
#include "host/windows/commandline.h"
#include "host/windows/console.h"
#include "host/windows/startupmessage.h"
#include "host/windows/titlebarthemefilter.h"
#endif

namespace {

// A restore (from the console, or offered by the start-up window) ends this run; the program
// then starts again on the restored file and shows how the restore went.
const QString afterRestoreOption = QStringLiteral("--after-restore");

struct RunOutcome {
    int code = 0;
    bool restart = false;
    QString restartNotice;
};

// The window and the application, from start-up to the end of the event loop. Everything it
// creates (the engine, the database) is gone when it returns.
RunOutcome runWindow([[maybe_unused]] QGuiApplication &app, orvane::InstanceLock &instance, const QString &refusal,
                     const QString &noticeAfterRestore)
{
#ifdef Q_OS_WIN
    // The command line as Windows keeps it (UTF-16), each argument converted to UTF-8.
    QStringList arguments;
    for (const std::string &argument : orvane::win::commandLineArgumentsUtf8())
        arguments << QString::fromStdString(argument);
    orvane::Entry entry(arguments.mid(1));
#else
    orvane::Entry entry(QGuiApplication::arguments().mid(1));
#endif
    // Setting up the window (the graphics driver) keeps this thread busy for a while: the
    // database opens on its worker, the fonts are added and the first screen's QML is
    // compiled on other threads meanwhile.
    if (refusal.isEmpty()) entry.begin();
    QFuture<void> fonts = QtConcurrent::run(&orvane::Entry::addFonts);
    QQmlEngine engine;
    orvane::Entry::preloadRoot(engine);
    QQuickView view(&engine, nullptr);
    const bool started = refusal.isEmpty() && entry.finish();
    fonts.waitForFinished();
    entry.prepareEngine(engine);
    entry.attachWindow(view);
    view.setTitle(QStringLiteral("Orvane"));
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.setGeometry(10, 10, 1280, 720);
    if (!started)
        view.setInitialProperties({{QStringLiteral("errorText"), refusal.isEmpty() ? entry.errorText() : refusal},
                                   {QStringLiteral("restoreText"), refusal.isEmpty() ? entry.restoreText() : QString()}});
    view.setSource(started ? orvane::Entry::rootUrl() : orvane::Entry::startupErrorUrl());
    if (view.status() != QQuickView::Ready || !view.rootObject()) {
        std::fputs("Failed to create view controller.\n", stderr);
#ifdef Q_OS_WIN
        orvane::win::showStartupFailure(L"Failed to create view controller.");
#endif
        RunOutcome failed;
        failed.code = 1;
        return failed;
    }
#ifdef Q_OS_WIN
    // The title bar follows the Windows light or dark setting, now and whenever it changes.
    orvane::win::TitleBarThemeFilter titleBarTheme(view.winId());
    app.installNativeEventFilter(&titleBarTheme);
#endif

    RunOutcome outcome;
    // The start-up window's restore action: the signal starts a zero-length timer (a slot the
    // string-based connection can reach) whose timeout does the work.
    QTimer restoreAction;
    restoreAction.setSingleShot(true);
    if (!started) {
        QObject::connect(view.rootObject(), SIGNAL(restoreRequested()), &restoreAction, SLOT(start()));
        QObject::connect(&restoreAction, &QTimer::timeout, &view, [&] {
            if (entry.restoreOfferedBackup()) {
                outcome.restart = true;
                outcome.restartNotice = entry.restoreNotice();
                QCoreApplication::exit(0);
            } else {
                view.rootObject()->setProperty("errorText", entry.errorText());
                view.rootObject()->setProperty("restoreText", QString());
            }
        });
    }
    if (started && !noticeAfterRestore.isEmpty()) entry.context()->notices()->show(noticeAfterRestore);

    // The whole-file check waits for the first frame, so that it does not slow the start.
    if (started)
        QObject::connect(
            &view, &QQuickWindow::frameSwapped, &view, [&entry] { entry.checkFileBesideTheRun(); },
            Qt::SingleShotConnection);
    orvane::FirstFrameExit::armIfRequested(&view);
    // The root and its first screen are built by now, so the window never shows blank.
    view.show();
    // A later start on the same database asks for this window instead of opening its own; the
    // window manager may still refuse the focus (Windows foreground rules).
    QObject::connect(&instance, &orvane::InstanceLock::activationRequested, &view, [&view] {
        view.setWindowStates(view.windowStates() & ~Qt::WindowMinimized);
        view.show();
        view.raise();
        view.requestActivate();
    });
    outcome.code = QGuiApplication::exec();
    if (!started && !outcome.restart) outcome.code = 1;
    return outcome;
}

} // namespace

int main(int argc, char *argv[])
{
    orvane::processmemory::useOneArena();
    // The window fills about this much heap before its first frame (all threads, one arena);
    // page faults were much of the start's time.
    orvane::processmemory::backHeapWithHugePages(std::size_t(16) << 20);
#ifdef Q_OS_WIN
    // A GUI-subsystem program: its output goes to the console it was started from, if any.
    orvane::win::attachConsoleForOutput();
#endif
    orvane::Entry::chooseRenderer();
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("Orvane"));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Orvane"));

    // One program per database: a later start hands over to the running one and leaves,
    // before it opens the database. The lock is held until the restart below, or main returns.
    orvane::InstanceLock instance(orvane::db::AppDatabase::defaultPath());
    const orvane::InstanceLock::Claim claim = instance.claim();
    if (claim == orvane::InstanceLock::Claim::HandedOver) return 0;
    QString refusal;
    if (claim == orvane::InstanceLock::Claim::Unreachable) {
        refusal = QStringLiteral("Orvane is already open on this computer with the same database. Switch to its "
                                 "window, or close it and start Orvane again.");
        std::fprintf(stderr, "%s\n", qPrintable(refusal));
    }

    const QStringList arguments = QGuiApplication::arguments();
    const qsizetype noticeAt = arguments.indexOf(afterRestoreOption);
    RunOutcome outcome = runWindow(app, instance, refusal, noticeAt > 0 ? arguments.value(noticeAt + 1) : QString());

    // A restore confirmed in the console is finished here, once the database is closed.
    if (const std::optional<QString> notice = orvane::db::runPendingRestore()) {
        outcome.restart = true;
        outcome.restartNotice = *notice;
    }
    if (outcome.restart) {
        instance.release();
        if (!QProcess::startDetached(QCoreApplication::applicationFilePath(),
                                     {afterRestoreOption, outcome.restartNotice}))
            std::fprintf(stderr, "%s\n", qPrintable(outcome.restartNotice));
    }
    return outcome.code;
}
