// The host program: one window, the Qt Quick engine with the application, shown once the
// first screen exists.

#include "app/entry.h"
#include "core/database/appdatabase.h"
#include "core/platform/instancelock.h"

#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickView>

#include <cstdio>

#ifdef Q_OS_WIN
#include "host/windows/commandline.h"
#include "host/windows/console.h"
#include "host/windows/startupmessage.h"
#include "host/windows/titlebarthemefilter.h"
#endif

int main(int argc, char *argv[])
{
#ifdef Q_OS_WIN
    // A GUI-subsystem program: its output goes to the console it was started from, if any.
    orvane::win::attachConsoleForOutput();
#endif
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("Orvane"));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Orvane"));

    // One program per database: a later start hands over to the running one and leaves,
    // before it opens the database. The lock is held until main returns.
    orvane::InstanceLock instance(orvane::db::AppDatabase::defaultPath());
    const orvane::InstanceLock::Claim claim = instance.claim();
    if (claim == orvane::InstanceLock::Claim::HandedOver) return 0;
    QString refusal;
    if (claim == orvane::InstanceLock::Claim::Unreachable) {
        refusal = QStringLiteral("Orvane is already open on this computer with the same database. Switch to its "
                                 "window, or close it and start Orvane again.");
        std::fprintf(stderr, "%s\n", qPrintable(refusal));
    }

#ifdef Q_OS_WIN
    // The command line as Windows keeps it (UTF-16), each argument converted to UTF-8.
    QStringList arguments;
    for (const std::string &argument : orvane::win::commandLineArgumentsUtf8())
        arguments << QString::fromStdString(argument);
    orvane::Entry entry(arguments.mid(1));
#else
    orvane::Entry entry(QGuiApplication::arguments().mid(1));
#endif
    const bool started = refusal.isEmpty() && entry.start();

    QQuickView view;
    entry.prepareEngine(*view.engine());
    entry.attachWindow(view);
    view.setTitle(QStringLiteral("Orvane"));
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.setGeometry(10, 10, 1280, 720);
    if (!started)
        view.setInitialProperties({{QStringLiteral("errorText"), refusal.isEmpty() ? entry.errorText() : refusal}});
    view.setSource(started ? orvane::Entry::rootUrl() : orvane::Entry::startupErrorUrl());
    if (view.status() != QQuickView::Ready || !view.rootObject()) {
        std::fputs("Failed to create view controller.\n", stderr);
#ifdef Q_OS_WIN
        orvane::win::showStartupFailure(L"Failed to create view controller.");
#endif
        return 1;
    }
#ifdef Q_OS_WIN
    // The title bar follows the Windows light or dark setting, now and whenever it changes.
    orvane::win::TitleBarThemeFilter titleBarTheme(view.winId());
    app.installNativeEventFilter(&titleBarTheme);
#endif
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
    const int code = QGuiApplication::exec();
    return started ? code : 1;
}
