#pragma once

// Helpers shared by the benchmarks: waiting without polling, cached fixture files and the
// machine's load beside each figure.

#include "core/database/appdatabase.h"
#include "core/database/livequery.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QFuture>
#include <QStandardPaths>

#include <functional>
#include <random>

namespace orvane::bench {

// Blocks until the worker has finished; nothing spins on this thread meanwhile.
template <class T> T wait(QFuture<T> f)
{
    f.waitForFinished();
    if constexpr (!std::is_void_v<T>) return f.result();
}

// Runs an event loop (sleeping between events) until the live query has its first value.
template <class T> const T &firstValue(db::LiveQuery<T> &live)
{
    if (live.loading()) {
        QEventLoop loop;
        QObject::connect(&live, &db::LiveQueryBase::changed, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return *live.value();
}

// The one-minute load average of the machine, reported beside each figure.
inline double loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly)) return -1;
    return file.readAll().split(' ').value(0).toDouble();
}

// Where fixture files live between runs, so a fresh process finds its data already made.
inline QString fixturePath(const QString &name)
{
    const QString dir = QDir::tempPath() + QStringLiteral("/orvane-bench");
    QDir().mkpath(dir);
    return dir + QLatin1Char('/') + name;
}

// A fixture store made once and reused by every run and every process: seeded, filled, and
// moved into place only when complete, so an interrupted build is never taken for a fixture.
// Answers whether it had to be made now.
inline bool makeStoreOnce(const QString &path, const std::function<void(db::AppDatabase &)> &fill)
{
    if (QFileInfo::exists(path)) return false;
    const QString building = path + QStringLiteral(".building");
    QFile::remove(building);
    {
        db::AppDatabase database(building);
        wait(database.ensureSeeded());
        fill(database);
    }
    QFile::rename(building, path);
    return true;
}

// Repeatable version-4-shaped ids, so fixtures look like the program's own.
class UuidSource {
public:
    explicit UuidSource(unsigned seed) : m_engine(seed) {}
    QString next()
    {
        QString hex;
        for (int i = 0; i < 4; ++i) hex += QStringLiteral("%1").arg(quint32(m_engine()), 8, 16, QLatin1Char('0'));
        hex[12] = QLatin1Char('4');
        return hex.left(8) + u'-' + hex.mid(8, 4) + u'-' + hex.mid(12, 4) + u'-' + hex.mid(16, 4) + u'-' + hex.mid(20, 12);
    }
    std::mt19937 &engine() { return m_engine; }

private:
    std::mt19937 m_engine;
};

} // namespace orvane::bench
