#pragma once

#include "authuser.h"

#include "core/database/database.h"
#include "core/utils/clock.h"

#include <QFuture>

namespace orvane {

// Local student accounts in student_users. Failures the user can correct arrive through
// the future as AuthException; the password hashing runs on a background worker.
class AuthRepository {
public:
    // Longest accepted sign-up values, in characters (UTF-16 code units) after trimming; a
    // longer name fills every screen that shows it, a longer password only slows hashing.
    static constexpr int maxUsernameLength = 32;
    static constexpr int maxDisplayNameLength = 80;
    static constexpr int maxPasswordLength = 128;

    explicit AuthRepository(db::Database &database, const Clock &clock = systemClock())
        : m_database(database), m_clock(clock) {}

    struct NewAccount {
        QString username;
        QString displayName;
        QString password;
        QString classLevel;
    };
    // A new account; the username is stored trimmed and lower-cased, the password exactly
    // as typed (as its hash).
    QFuture<AuthUser> signUp(const NewAccount &account);
    // The account of that username when the password matches; renews last_login_at.
    QFuture<AuthUser> signIn(const QString &username, const QString &password);

private:
    db::Database &m_database;
    const Clock &m_clock;
};

} // namespace orvane
