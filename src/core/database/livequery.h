#pragma once

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QVariant>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace orvane::db {

class Connection;

// What the worker keeps of a live query: how to run it again and which tables its
// last run read. Shared with the query object on the UI thread, which may die first.
struct LiveSubscription {
    std::function<void(Connection &)> rerun;
    QSet<QString> tables;           // worker thread only
    std::atomic<bool> queued{false};
    std::mutex mutex;               // guards target against the UI thread deleting it
    QObject *target = nullptr;

    [[nodiscard]] bool alive()
    {
        std::lock_guard lock(mutex);
        return target != nullptr;
    }
    // Runs fn on the target's thread, unless the target is gone by then.
    template <class Fn> void deliver(Fn fn)
    {
        std::lock_guard lock(mutex);
        if (target) QMetaObject::invokeMethod(target, std::move(fn), Qt::QueuedConnection);
    }
};

template <class T> QVariant toVariant(const T &value) { return QVariant::fromValue(value); }
template <class T> QVariant toVariant(const std::optional<T> &value)
{
    return value ? toVariant(*value) : QVariant();
}

// A value that follows the database: loading until its first result, then the latest
// result (or the error of the latest run). To QML: loading, error, value.
class LiveQueryBase : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(QVariant value READ variantValue NOTIFY changed)

public:
    ~LiveQueryBase() override;

    [[nodiscard]] bool loading() const { return m_loading; }
    [[nodiscard]] QString error() const { return m_error; }
    [[nodiscard]] bool hasError() const { return !m_error.isEmpty(); }
    [[nodiscard]] virtual QVariant variantValue() const = 0;

signals:
    void changed();

protected:
    explicit LiveQueryBase(QObject *parent);
    void setError(const QString &error);

    std::shared_ptr<LiveSubscription> m_subscription = std::make_shared<LiveSubscription>();
    bool m_loading = true;
    QString m_error;

    friend class Database;
};

template <class T> class LiveQuery : public LiveQueryBase {
public:
    explicit LiveQuery(QObject *parent = nullptr) : LiveQueryBase(parent) {}

    // The latest value; nothing while loading.
    [[nodiscard]] const std::optional<T> &value() const { return m_value; }
    [[nodiscard]] QVariant variantValue() const override
    {
        return m_value ? toVariant(*m_value) : QVariant();
    }

    void setValue(T value)
    {
        const bool same = !m_loading && m_error.isEmpty() && m_value && *m_value == value;
        m_value = std::move(value);
        m_loading = false;
        m_error.clear();
        if (!same) emit changed();
    }

private:
    std::optional<T> m_value;
};

} // namespace orvane::db
