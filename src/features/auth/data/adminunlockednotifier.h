#pragma once

#include <QObject>

namespace orvane {

// Whether the administration console is unlocked; in memory only, so every start is locked.
class AdminUnlockedNotifier : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool value READ value NOTIFY changed)

public:
    using QObject::QObject;

    [[nodiscard]] bool value() const { return m_unlocked; }
    Q_INVOKABLE bool unlock() { return set(true); }
    Q_INVOKABLE bool lock() { return set(false); }

signals:
    void changed();

private:
    bool set(bool unlocked)
    {
        if (m_unlocked != unlocked) {
            m_unlocked = unlocked;
            emit changed();
        }
        return m_unlocked;
    }

    bool m_unlocked = false;
};

} // namespace orvane
