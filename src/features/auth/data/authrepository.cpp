#include "authrepository.h"

#include "authexception.h"

#include "core/database/tables.h"
#include "core/security/passwordhasher.h"

#include <QCoreApplication>
#include <QPointer>
#include <QRegularExpression>
#include <QUuid>

#include <optional>
#include <stdexcept>

namespace orvane {

namespace {

template <class T> QFuture<T> refuse(const QString &message)
{
    return QtFuture::makeExceptionalFuture<T>(std::make_exception_ptr(AuthException(message)));
}

const QString invalidCredentials = QStringLiteral("Invalid username or password.");

// Continuations that start database jobs run on the application's thread (the context
// outlives every screen) and check that the database is still there.
QObject *uiThread()
{
    return QCoreApplication::instance();
}

void requireOpen(const QPointer<db::Database> &database)
{
    if (!database) throw std::runtime_error("The database has been closed.");
}

} // namespace

QFuture<AuthUser> AuthRepository::signUp(const NewAccount &account)
{
    const auto &[username, displayName, password, classLevel] = account;
    const QString name = username.trimmed().toLower();
    if (name.size() < 3) return refuse<AuthUser>(QStringLiteral("Username must be at least 3 characters."));
    if (name.size() > maxUsernameLength)
        return refuse<AuthUser>(QStringLiteral("Username must be %1 characters or fewer.").arg(maxUsernameLength));
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(QStringLiteral("[a-z0-9_.-]+")));
    if (!pattern.match(name).hasMatch())
        return refuse<AuthUser>(
            QStringLiteral("Username may only contain letters, numbers, dots, hyphens, or underscores."));
    const QString shownName = displayName.trimmed();
    if (shownName.size() < 2) return refuse<AuthUser>(QStringLiteral("Please enter your full name or display name."));
    if (shownName.size() > maxDisplayNameLength)
        return refuse<AuthUser>(QStringLiteral("Full name must be %1 characters or fewer.").arg(maxDisplayNameLength));
    if (password.size() < 4) return refuse<AuthUser>(QStringLiteral("Password must be at least 4 characters."));
    if (password.size() > maxPasswordLength)
        return refuse<AuthUser>(QStringLiteral("Password must be %1 characters or fewer.").arg(maxPasswordLength));

    const QDateTime now = m_clock.now();
    const AuthUser user{QUuid::createUuid().toString(QUuid::WithoutBraces), name, shownName, classLevel};
    const QPointer<db::Database> database(&m_database);
    return m_database
        .run([name](db::Connection &c) {
            return c.scalar<qint64>("SELECT 1 FROM student_users WHERE username = ?", name).has_value();
        })
        .then(uiThread(),
              [password](bool taken) {
                  if (taken) throw AuthException(QStringLiteral("That username is already taken on this computer."));
                  return PasswordHasher::hashAsync(password);
              })
        .unwrap()
        .then(uiThread(),
              [database, user, now](const QString &hash) {
                  requireOpen(database);
                  return database->run([user, hash, now](db::Connection &c) {
                      db::StudentUsersCompanion row;
                      row.id = user.id;
                      row.username = user.username;
                      row.displayName = user.displayName;
                      row.classLevel = user.classLevel;
                      row.passwordHash = hash;
                      row.createdAt = now;
                      row.lastLoginAt = std::optional<QDateTime>(now);
                      db::tables::studentUsers.insert(c, row);
                      return user;
                  });
              })
        .unwrap();
}

QFuture<AuthUser> AuthRepository::signIn(const QString &username, const QString &password)
{
    const QString name = username.trimmed().toLower();
    if (name.isEmpty() || password.isEmpty())
        return refuse<AuthUser>(QStringLiteral("Enter both username and password."));

    const QDateTime now = m_clock.now();
    const QPointer<db::Database> database(&m_database);
    return m_database
        .run([name](db::Connection &c) -> std::optional<db::StudentUser> {
            const QList<db::StudentUser> rows = db::tables::studentUsers.select(c, "WHERE username = ?", name);
            if (rows.isEmpty()) return std::nullopt;
            return rows.first();
        })
        .then(uiThread(),
              [password](const std::optional<db::StudentUser> &row) {
                  // One message for an unknown name and a wrong password.
                  if (!row) throw AuthException(invalidCredentials);
                  const AuthUser user{row->id, row->username, row->displayName, row->classLevel};
                  return PasswordHasher::verifyAsync(password, row->passwordHash).then([user](bool matches) {
                      if (!matches) throw AuthException(invalidCredentials);
                      return user;
                  });
              })
        .unwrap()
        .then(uiThread(),
              [database, now](const AuthUser &user) {
                  requireOpen(database);
                  return database->run([user, now](db::Connection &c) {
                      db::StudentUsersCompanion change;
                      change.lastLoginAt = std::optional<QDateTime>(now);
                      db::tables::studentUsers.update(c, change, "id = ?", user.id);
                      return user;
                  });
              })
        .unwrap();
}

} // namespace orvane
