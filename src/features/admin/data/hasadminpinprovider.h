#pragma once

#include <QFuture>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace orvane {

// Whether an Admin PIN exists, as an asynchronous value: loading until the read answers,
// then the answer or the read's error. invalidate() discards it and reads it again (after a
// PIN is created, or from a Retry button).
class HasAdminPinProvider : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool hasError READ hasError NOTIFY changed)

public:
    using Read = std::function<QFuture<bool>()>;

    explicit HasAdminPinProvider(Read read, QObject *parent = nullptr);

    [[nodiscard]] bool loading() const { return m_loading; }
    [[nodiscard]] bool hasError() const { return !m_error.isEmpty(); }
    [[nodiscard]] QString error() const { return m_error; }
    // The answer; nothing while loading or after an error.
    [[nodiscard]] std::optional<bool> value() const { return m_value; }

    // Starts the first read; later calls do nothing.
    void load();
    Q_INVOKABLE void invalidate();

signals:
    void changed();

private:
    Read m_read;
    bool m_started = false;
    bool m_loading = true;
    QString m_error;
    std::optional<bool> m_value;
    int m_generation = 0; // answers of a discarded read are ignored
};

} // namespace orvane
