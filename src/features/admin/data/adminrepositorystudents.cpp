// Student accounts and the school's branding, as the console's Students and Settings tabs
// change them.

#include "adminrepository.h"

#include "core/database/settings.h"
#include "core/database/usererror.h"
#include "core/security/passwordhasher.h"

#include <QCoreApplication>
#include <QPointer>

#include <stdexcept>

namespace orvane {

namespace {

// Relies on the key column being unique, as ON CONFLICT requires. It runs on the caller's
// connection and so belongs to the caller's transaction.
void writeSetting(db::Connection &c, const QString &key, const QString &value, const QDateTime &now)
{
    c.execute("INSERT INTO app_settings (\"key\", \"value\", \"updated_at\") VALUES (?, ?, ?) "
              "ON CONFLICT (\"key\") DO UPDATE SET \"value\" = excluded.\"value\", "
              "\"updated_at\" = excluded.\"updated_at\"",
              key, value, now);
}

// Selects a constant, so a value means that a row was found, whatever its columns hold.
bool studentExists(db::Connection &c, const QString &studentId)
{
    return c.scalar<qint64>("SELECT 1 FROM student_users WHERE id = ?", studentId).has_value();
}

} // namespace

// The class comes first and the id second; both are QString, so swapped arguments would still
// compile. An unknown id changes no row and is not reported as an error.
QFuture<void> AdminRepository::updateStudentClass(const QString &classLevel, const QString &studentId)
{
    return m_database.run([classLevel, studentId](db::Connection &c) {
        c.execute("UPDATE student_users SET class_level = ? WHERE id = ?", classLevel, studentId);
    });
}

QFuture<void> AdminRepository::resetStudentPassword(const QString &newPassword, const QString &studentId)
{
    // Measured on the text as typed and before any hashing. Unlike the Admin PIN, a password is
    // not trimmed, so spaces at its ends count and are part of the hash.
    if (newPassword.size() < minStudentPasswordLength)
        return QtFuture::makeExceptionalFuture<void>(
            std::make_exception_ptr(UserError(QStringLiteral("Password must be at least 4 characters."))));
    // The continuation runs after this call has returned, so it holds this guarded pointer and not
    // the repository itself.
    QPointer<db::Database> database(&m_database);
    // The hash finishes on a worker; the write starts from the application's thread.
    return PasswordHasher::hashAsync(newPassword)
        .then(QCoreApplication::instance(),
              [database, studentId](const QString &hash) {
                  if (!database) throw std::runtime_error("The database has been closed.");
                  // The account is looked up after the slow hash and in the same job as the
                  // update, so one deleted while the hash was running is noticed.
                  return database->run([hash, studentId](db::Connection &c) {
                      // A reset reported as done must have changed a stored account.
                      if (!studentExists(c, studentId))
                          throw UserError(QStringLiteral("This student account no longer exists."));
                      c.execute("UPDATE student_users SET password_hash = ? WHERE id = ?", hash, studentId);
                  });
              })
        .unwrap();
}

QFuture<void> AdminRepository::deleteStudent(const QString &studentId)
{
    return m_database.transaction([studentId](db::Connection &c) {
        // Answers go with their sessions through the cascading foreign key.
        c.execute("DELETE FROM exam_sessions WHERE student_id = ?", studentId);
        // Shares the transaction with the papers: if the account went and its papers stayed,
        // readCompletedResults would list them as guest papers.
        c.execute("DELETE FROM student_users WHERE id = ?", studentId);
    });
}

QFuture<void> AdminRepository::saveSchoolBranding(const QString &motto, const QString &name)
{
    // Trimmed before the check, so a name of nothing but spaces is refused too.
    const QString trimmedName = name.trimmed();
    const QString trimmedMotto = motto.trimmed();
    if (trimmedName.isEmpty())
        return QtFuture::makeExceptionalFuture<void>(
            std::make_exception_ptr(UserError(QStringLiteral("School name cannot be empty."))));
    const QDateTime now = m_clock.now();
    return m_database.transaction([trimmedName, trimmedMotto, now](db::Connection &c) {
        writeSetting(c, settings::schoolName, trimmedName, now);
        // An empty motto removes its row instead of storing an empty text, so clearing the field
        // undoes an earlier motto. The name and the motto change together or not at all.
        if (trimmedMotto.isEmpty())
            c.execute("DELETE FROM app_settings WHERE \"key\" = ?", settings::schoolMotto);
        else
            writeSetting(c, settings::schoolMotto, trimmedMotto, now);
    });
}

QFuture<void> AdminRepository::clearSchoolLogo()
{
    return deleteSetting(settings::schoolLogoBase64);
}

} // namespace orvane
