#pragma once

#include "core/database/appdatabase.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFuture>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include <ostream>

// Readable QString values in GoogleTest failure messages.
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList &l, std::ostream *os) { *os << '[' << l.join(", ").toStdString() << ']'; }

namespace orvane::test {

// Processes events until pred holds; false after a generous safety limit (a hang guard,
// not a speed check).
bool waitFor(const std::function<bool()> &pred, int limitMs = 10000);

// Waits for a future while letting queued deliveries run; rethrows its exception.
template <class T> T await(QFuture<T> future)
{
    waitFor([&] { return future.isFinished(); });
    if constexpr (std::is_void_v<T>)
        future.waitForFinished();
    else
        return future.result();
}

// Waits until a live query has delivered a result after the last write.
template <class Live> void settle(db::Database &database, Live *live)
{
    await(database.flush());
    waitFor([&] { return !live->loading(); });
    QCoreApplication::processEvents();
}

// One run of the command-line tool beside the test program.
struct CliRun {
    int code;
    QString out;
    QString err;
};
// childSetup runs in the child between fork and exec (limits, another user).
CliRun orvanectl(const QStringList &args, const std::function<void()> &childSetup = {});
// A childSetup under which writes past `bytes` fail (EFBIG), exactly as on a full disk.
std::function<void()> diskFullAfter(qint64 bytes);

// A database file in a fresh temporary folder.
class TempDatabase {
public:
    TempDatabase();
    [[nodiscard]] QString path() const { return m_dir.filePath(QStringLiteral("test.sqlite")); }
    [[nodiscard]] QString dirPath() const { return m_dir.path(); }
    // Opens (and migrates) the file; seeds it when asked.
    db::AppDatabase &open(bool seeded = true);
    void close() { m_database.reset(); }
    db::AppDatabase &database() { return *m_database; }

private:
    QTemporaryDir m_dir;
    std::unique_ptr<db::AppDatabase> m_database;
};

} // namespace orvane::test
