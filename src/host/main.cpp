// The host program: one window, the Qt Quick engine with the application, shown once the
// first screen exists.

#include "app/entry.h"

#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickView>

#include <cstdio>

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("Orvane"));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Orvane"));

    orvane::Entry entry(QGuiApplication::arguments().mid(1));
    const bool started = entry.start();

    QQuickView view;
    entry.prepareEngine(*view.engine());
    view.setTitle(QStringLiteral("Orvane"));
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.setGeometry(10, 10, 1280, 720);
    if (!started) view.setInitialProperties({{QStringLiteral("errorText"), entry.errorText()}});
    view.setSource(started ? orvane::Entry::rootUrl() : orvane::Entry::startupErrorUrl());
    if (view.status() != QQuickView::Ready || !view.rootObject()) {
        std::fputs("Failed to create view controller.\n", stderr);
        return 1;
    }
    // The root and its first screen are built by now, so the window never shows blank.
    view.show();
    const int code = QGuiApplication::exec();
    return started ? code : 1;
}
