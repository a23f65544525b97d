#pragma once

#include "authuser.h"

#include <QObject>

#include <optional>

namespace orvane {

// Which student is signed in; in memory only, so every start begins signed out.
class CurrentStudentNotifier : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool signedIn READ signedIn NOTIFY changed)
    Q_PROPERTY(QString id READ id NOTIFY changed)
    Q_PROPERTY(QString username READ username NOTIFY changed)
    Q_PROPERTY(QString displayName READ displayName NOTIFY changed)
    Q_PROPERTY(QString classLevel READ classLevel NOTIFY changed)

public:
    using QObject::QObject;

    [[nodiscard]] const std::optional<AuthUser> &value() const { return m_user; }
    void setValue(const std::optional<AuthUser> &user);
    Q_INVOKABLE void signOut() { setValue(std::nullopt); }

    [[nodiscard]] bool signedIn() const { return m_user.has_value(); }
    [[nodiscard]] QString id() const { return m_user ? m_user->id : QString(); }
    [[nodiscard]] QString username() const { return m_user ? m_user->username : QString(); }
    [[nodiscard]] QString displayName() const { return m_user ? m_user->displayName : QString(); }
    [[nodiscard]] QString classLevel() const { return m_user ? m_user->classLevel : QString(); }

signals:
    void changed();

private:
    std::optional<AuthUser> m_user;
};

} // namespace orvane
