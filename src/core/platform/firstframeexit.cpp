#include "firstframeexit.h"

#include <QFile>

#include <cstdio>
#include <cstdlib>

namespace orvane {

bool FirstFrameExit::armIfRequested(QObject *window)
{
    if (!window || qEnvironmentVariableIntValue(variable) != 1) return false;
    // Handled where it is emitted (the render thread with the threaded render loop): a queued
    // slot would also time whatever the GUI thread does after the frame.
    auto *probe = new FirstFrameExit(window);
    return QObject::connect(window, SIGNAL(frameSwapped()), probe, SLOT(frameSwapped()), Qt::DirectConnection);
}

qint64 FirstFrameExit::residentKiB()
{
    // /proc files report a size of 0, so they are read to the end rather than by size.
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly | QIODevice::Text)) return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (!line.startsWith("VmRSS:")) continue;
        bool ok = false;
        const qint64 kib = line.mid(6).trimmed().split(' ').value(0).toLongLong(&ok);
        return ok ? kib : -1;
    }
    return -1;
}

void FirstFrameExit::frameSwapped()
{
    std::fprintf(stderr, "first frame: rss_kib=%lld\n", static_cast<long long>(residentKiB()));
    std::fflush(stderr);
    // Only a timing run gets here, before any work of the user's: the database commits before its
    // futures complete, so the teardown can be skipped rather than timed.
    std::_Exit(0);
}

} // namespace orvane
