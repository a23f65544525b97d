/*
 * Runs database jobs one at a time on a single worker thread. Callers queue closures under the
 * mutex; the worker takes them from the front and runs them through execute, which opens the
 * connection on first use, hands exceptions to the job's error handler and passes the written
 * tables to notifyWritten. That queues the live queries that read those tables, so their reruns
 * wait in line with ordinary jobs.
 */
#include "database.h"

#include <algorithm>

namespace orvane::db {

Database::Database(QString path, OpenHook onOpen, QObject *parent, bool readOnly)
    : QObject(parent), m_path(std::move(path)), m_onOpen(std::move(onOpen)), m_readOnly(readOnly)
{
    // Started in the body, when the mutex, condition variable and queue that the worker uses
    // already exist.
    m_thread = std::thread([this] { workerLoop(); });
}

Database::~Database()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_one();
    m_thread.join();
}

QFuture<void> Database::flush()
{
    return run([](Connection &) {});
}

void Database::enqueue(std::function<void()> task)
{
    {
        std::lock_guard lock(m_mutex);
        m_queue.push_back(std::move(task));
    }
    m_wake.notify_one();
}

void Database::workerLoop()
{
    for (;;) {
        std::function<void()> task;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
            if (m_queue.empty()) break; // stopping, and every submitted job has run
            task = std::move(m_queue.front());
            m_queue.pop_front();
        }
        // Runs with the mutex released: a task may itself call enqueue, which locks the same
        // mutex.
        task();
    }
    m_subscriptions.clear();
    m_connection.reset(); // closed on the thread that used it
}

Connection &Database::connection()
{
    if (!m_connection) {
        auto connection = std::make_unique<Connection>(m_path, m_readOnly);
        if (m_onOpen) m_onOpen(*connection);
        // Kept only once the hook has returned. If the hook throws, m_connection stays null and
        // the next job opens the file and runs the hook again.
        m_connection = std::move(connection);
    }
    return *m_connection;
}

bool Database::execute(bool inTransaction, const std::function<void(Connection &)> &body,
                       const std::function<void(std::exception_ptr)> &onError)
{
    Connection *c = nullptr;
    try {
        c = &connection();
        c->resetTracking();
        if (inTransaction)
            c->inTransaction([&] { body(*c); });
        else
            body(*c);
    } catch (...) {
        onError(std::current_exception());
        // Outside a transaction, whatever ran before the failure is committed.
        if (c && !inTransaction) notifyWritten(c->writtenTables());
        return false;
    }
    notifyWritten(c->writtenTables());
    return true;
}

void Database::subscribe(std::shared_ptr<LiveSubscription> subscription)
{
    enqueue([this, subscription] {
        m_subscriptions.push_back(subscription);
        subscription->queued = true;
        runLive(subscription);
    });
}

void Database::runLive(const std::shared_ptr<LiveSubscription> &s)
{
    // The query reports its own errors; this catches a connection that cannot open.
    execute(false, s->rerun, [s](std::exception_ptr error) {
        s->queued = false;
        QString message;
        try {
            std::rethrow_exception(error);
        } catch (const std::exception &e) {
            message = QString::fromUtf8(e.what());
        } catch (...) {
            message = QStringLiteral("Unknown database error.");
        }
        s->deliver([target = s->target, message] {
            static_cast<LiveQueryBase *>(target)->setError(message);
        });
    });
}

void Database::notifyWritten(const QSet<QString> &tables)
{
    if (tables.isEmpty()) return;
    std::erase_if(m_subscriptions, [](const auto &s) { return !s->alive(); });
    for (const auto &s : m_subscriptions) {
        // A rerun still waiting will see this write too. If jobs A and B both write a table, A
        // queues the rerun behind B, B finds queued set and skips, and one rerun covers both.
        if (s->queued || !s->tables.intersects(tables)) continue;
        s->queued = true;
        // Queued rather than run here, because runLive comes back to notifyWritten, which may
        // erase from the vector being looped over.
        enqueue([this, s] { runLive(s); });
    }
}

} // namespace orvane::db
