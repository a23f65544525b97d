#pragma once

#include <QObject>

namespace orvane {

// Lets a start be timed from outside: with ORVANE_QUIT_AFTER_FIRST_FRAME=1 in the environment,
// the first frame a window shows prints the process's resident memory to stderr and ends the
// program at once, so an outside timer sees the start and nothing of the teardown. The app and
// the blank window it is compared with both use it.
class FirstFrameExit : public QObject {
    Q_OBJECT

public:
    static constexpr const char *variable = "ORVANE_QUIT_AFTER_FIRST_FRAME";

    // window: a QQuickWindow, or anything with a frameSwapped() signal. Does nothing unless the
    // variable is set; answers whether it armed.
    static bool armIfRequested(QObject *window);
    // The process's resident memory (VmRSS) in KiB; -1 where the system does not say (not Linux).
    [[nodiscard]] static qint64 residentKiB();

private:
    using QObject::QObject;

private slots:
    void frameSwapped();
};

} // namespace orvane
