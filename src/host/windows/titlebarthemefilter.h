#pragma once

// The Qt side of the title-bar theme (Windows builds only): applies it to the view's window
// at once and again whenever Windows reports a theme or colour change. Qt keeps its own
// window procedure; this filter only looks at the messages and never consumes them.

#include <QAbstractNativeEventFilter>
#include <QWindow>

namespace orvane::win {

class TitleBarThemeFilter : public QAbstractNativeEventFilter {
public:
    // window: the view's native handle (QWindow::winId(), which creates it).
    explicit TitleBarThemeFilter(WId window);

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

private:
    WId m_window;
};

} // namespace orvane::win
