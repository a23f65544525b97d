/*
 * Gives the tests a way to wait for asynchronous work, run orvanectl as a child process and own a
 * throwaway database. Waiting pumps this thread's event loop, so results queued to it can arrive.
 */
#include "testsupport.h"

#include <QProcess>
#include <QThread>

#include <signal.h>
#include <sys/resource.h>

namespace orvane::test {

bool waitFor(const std::function<bool()> &pred, int limitMs)
{
    QDeadlineTimer deadline(limitMs);
    while (!pred()) {
        if (deadline.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::yieldCurrentThread();
    }
    return true;
}

CliRun orvanectl(const QStringList &args, const std::function<void()> &childSetup)
{
    QProcess p;
    if (childSetup) p.setChildProcessModifier(childSetup);
    p.start(QCoreApplication::applicationDirPath() + "/orvanectl", args);
    p.waitForFinished(60000);
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

std::function<void()> diskFullAfter(qint64 bytes)
{
    // The default action of SIGXFSZ kills the process at the limit. An ignored signal stays
    // ignored across exec, so the tool sees a failed write instead.
    return [bytes] {
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{rlim_t(bytes), rlim_t(bytes)};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    };
}

TempDatabase::TempDatabase()
{
    EXPECT_TRUE(m_dir.isValid());
}

db::AppDatabase &TempDatabase::open(bool seeded)
{
    // Opening again destroys the earlier database, so references from a previous call no longer
    // hold.
    m_database = std::make_unique<db::AppDatabase>(path());
    if (seeded)
        await(m_database->ensureSeeded());
    else
        await(m_database->flush());
    return *m_database;
}

} // namespace orvane::test
