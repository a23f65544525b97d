#pragma once

#include "connection.h"
#include "livequery.h"

#include <QFuture>
#include <QObject>
#include <QPromise>

#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <type_traits>
#include <vector>

namespace orvane::db {

// The one database worker: a thread with one SQLite connection. Jobs run one at a time in
// the order they were submitted; results come back as futures. The connection is opened by
// the first job, which also runs the open hook (migration and the like) once.
// After a job commits, every live query that read a table the job wrote runs again.
class Database : public QObject {
    Q_OBJECT

public:
    using OpenHook = std::function<void(Connection &)>;

    Database(QString path, OpenHook onOpen, QObject *parent = nullptr, bool readOnly = false);
    ~Database() override;

    [[nodiscard]] QString path() const { return m_path; }

    // Runs job(Connection &) on the worker.
    template <class F> auto run(F job) { return submit(false, std::move(job)); }
    // Runs job inside BEGIN IMMEDIATE ... COMMIT; any exception rolls the whole job back.
    template <class F> auto transaction(F job) { return submit(true, std::move(job)); }

    // A live query owned by parent; query runs on the worker now and after every
    // committed write to a table it read.
    template <class T>
    LiveQuery<T> *watch(std::function<T(Connection &)> query, QObject *parent = nullptr)
    {
        auto *live = new LiveQuery<T>(parent);
        auto sub = live->m_subscription;
        std::weak_ptr<LiveSubscription> weak = sub;
        sub->rerun = [weak, query = std::move(query)](Connection &c) {
            auto s = weak.lock();
            if (!s) return;
            s->queued = false;
            try {
                T value = query(c);
                s->tables = c.readTables();
                s->deliver([target = s->target, value = std::move(value)]() mutable {
                    static_cast<LiveQuery<T> *>(target)->setValue(std::move(value));
                });
            } catch (const std::exception &e) {
                s->tables = c.readTables();
                s->deliver([target = s->target, message = QString::fromUtf8(e.what())] {
                    static_cast<LiveQuery<T> *>(target)->setError(message);
                });
            }
        };
        subscribe(std::move(sub));
        return live;
    }

    // Resolves once every job submitted before it has finished.
    QFuture<void> flush();

private:
    template <class F> auto submit(bool inTransaction, F job)
    {
        using R = std::invoke_result_t<F &, Connection &>;
        auto promise = std::make_shared<QPromise<R>>();
        QFuture<R> future = promise->future();
        promise->start();
        enqueue([this, inTransaction, promise, job = std::move(job)]() mutable {
            // The value is handed over only once the job has committed: a waiting caller
            // must never see a result whose COMMIT later failed.
            if constexpr (std::is_void_v<R>) {
                execute(inTransaction, [&](Connection &c) { job(c); },
                        [&](std::exception_ptr error) { promise->setException(error); });
            } else {
                std::optional<R> value;
                const bool ok = execute(inTransaction, [&](Connection &c) { value.emplace(job(c)); },
                                        [&](std::exception_ptr error) { promise->setException(error); });
                if (ok) promise->addResult(std::move(*value));
            }
            promise->finish();
        });
        return future;
    }

    void enqueue(std::function<void()> task);
    void subscribe(std::shared_ptr<LiveSubscription> subscription);
    void runLive(const std::shared_ptr<LiveSubscription> &subscription);
    void workerLoop();
    Connection &connection();
    bool execute(bool inTransaction, const std::function<void(Connection &)> &body,
                 const std::function<void(std::exception_ptr)> &onError);
    void notifyWritten(const QSet<QString> &tables);

    QString m_path;
    OpenHook m_onOpen;
    bool m_readOnly;
    std::unique_ptr<Connection> m_connection; // worker thread only
    std::vector<std::shared_ptr<LiveSubscription>> m_subscriptions; // worker thread only

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_queue;
    bool m_stopping = false;
    std::thread m_thread;
};

} // namespace orvane::db
