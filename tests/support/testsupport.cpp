#include "testsupport.h"

#include <QThread>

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

TempDatabase::TempDatabase()
{
    EXPECT_TRUE(m_dir.isValid());
}

db::AppDatabase &TempDatabase::open(bool seeded)
{
    m_database = std::make_unique<db::AppDatabase>(path());
    if (seeded)
        await(m_database->ensureSeeded());
    else
        await(m_database->flush());
    return *m_database;
}

} // namespace orvane::test
