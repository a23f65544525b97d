#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

namespace orvane {

// Live objects (queries, mostly) shared by whoever shows them, one per key: made on the
// first acquire, deleted when the last holder lets go, so a query no screen shows stops
// running. Each object is also a child of owner, which deletes the ones still held when it
// goes (before the database they read stops).
template <class Object, class Key = int> class SharedObjects {
public:
    using Make = std::function<Object *(const Key &, QObject *owner)>;

    SharedObjects(QObject *owner, Make make) : m_owner(owner), m_make(std::move(make)) {}

    std::shared_ptr<Object> acquire(const Key &key = {})
    {
        if (std::shared_ptr<Object> held = m_held.value(key).lock()) return held;
        QPointer<Object> made(m_make(key, m_owner));
        // Later, not now: the last holder may let go from inside one of the object's signals.
        std::shared_ptr<Object> held(made.data(), [made](Object *) {
            if (made) made->deleteLater();
        });
        m_held.removeIf([](const auto &entry) { return entry.value().expired(); });
        m_held.insert(key, held);
        return held;
    }

    // Whether anyone holds the object of key now.
    [[nodiscard]] bool held(const Key &key = {}) const { return !m_held.value(key).expired(); }

private:
    QObject *m_owner;
    Make m_make;
    QHash<Key, std::weak_ptr<Object>> m_held;
};

} // namespace orvane
