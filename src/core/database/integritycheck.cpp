#include "integritycheck.h"

#include "connection.h"
#include "schema.h"

#include <QFile>
#include <QtConcurrent/QtConcurrentRun>

#include <sqlite3.h>

namespace orvane::db {

namespace {

QString check(const QString &path, const std::shared_ptr<std::atomic_bool> &stop)
{
    try {
        Connection c(path, /*readOnly=*/true);
        // Asked every few thousand steps of SQLite's machine: a stop interrupts the check.
        sqlite3_progress_handler(
            c.handle(), 4096, [](void *flag) { return static_cast<std::atomic_bool *>(flag)->load() ? 1 : 0; },
            stop.get());
        schema::checkIntegrity(c);
        return {};
    } catch (const UnusableFileError &e) {
        if (stop->load()) return {};
        QFile mark(IntegrityCheck::damageMarkPath(path));
        if (mark.open(QIODevice::WriteOnly)) mark.write("A check found this database file damaged.\n");
        return QString::fromUtf8(e.what());
    } catch (const std::exception &) {
        return {}; // stopped, or the file could not be read beside the program: not a finding
    }
}

} // namespace

IntegrityCheck::IntegrityCheck(const QString &databasePath)
{
    if (schema::isOnNetworkFolder(databasePath)) {
        m_result = QtFuture::makeReadyFuture(QString());
        return;
    }
    m_result = QtConcurrent::run([path = databasePath, stop = m_stop] { return check(path, stop); });
}

IntegrityCheck::~IntegrityCheck()
{
    m_stop->store(true);
    m_result.waitForFinished();
}

QString IntegrityCheck::damageMarkPath(const QString &databasePath)
{
    return databasePath + QStringLiteral("-damaged");
}

} // namespace orvane::db
