// The host program: one window, the Qt Quick engine with the application, shown once the
// first screen exists.

#include "app/entry.h"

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

#ifdef Q_OS_WIN
    // The command line as Windows keeps it (UTF-16), each argument converted to UTF-8.
    QStringList arguments;
    for (const std::string &argument : orvane::win::commandLineArgumentsUtf8())
        arguments << QString::fromStdString(argument);
    orvane::Entry entry(arguments.mid(1));
#else
    orvane::Entry entry(QGuiApplication::arguments().mid(1));
#endif
    const bool started = entry.start();

    QQuickView view;
    entry.prepareEngine(*view.engine());
    entry.attachWindow(view);
    view.setTitle(QStringLiteral("Orvane"));
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.setGeometry(10, 10, 1280, 720);
    if (!started) view.setInitialProperties({{QStringLiteral("errorText"), entry.errorText()}});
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
    const int code = QGuiApplication::exec();
    return started ? code : 1;
}
