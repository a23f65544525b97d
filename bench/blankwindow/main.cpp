// A blank Qt Quick window started the way the host program starts Orvane (the same
// application object, view, control style and window size), to compare start-up time and
// memory against: bench/compare_gui.sh.

#include "core/platform/firstframeexit.h"

#include <QGuiApplication>
#include <QQuickStyle>
#include <QQuickView>

#include <cstdio>

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("Orvane blank window"));
    QQuickStyle::setStyle(QStringLiteral("Basic"));

    QQuickView view;
    view.setTitle(QStringLiteral("Blank"));
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.setGeometry(10, 10, 1280, 720);
    view.setSource(QUrl(QStringLiteral("qrc:/qt/qml/OrvaneBlankWindow/BlankWindow.qml")));
    if (view.status() != QQuickView::Ready) {
        std::fputs("The blank window's QML did not load.\n", stderr);
        return 1;
    }
    orvane::FirstFrameExit::armIfRequested(&view);
    view.show();
    return QGuiApplication::exec();
}
