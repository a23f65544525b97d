// Student accounts and the school's branding, as the console's Students and Settings tabs
// change them.

#include "adminrepository.h"

#include "core/database/settings.h"
#include "core/database/usererror.h"
#include "core/security/passwordhasher.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImageReader>
#include <QPointer>

#include <initializer_list>
#include <stdexcept>

namespace orvane {

namespace {

void writeSetting(db::Connection &c, const QString &key, const QString &value, const QDateTime &now)
{
    c.execute("INSERT INTO app_settings (\"key\", \"value\", \"updated_at\") VALUES (?, ?, ?) "
              "ON CONFLICT (\"key\") DO UPDATE SET \"value\" = excluded.\"value\", "
              "\"updated_at\" = excluded.\"updated_at\"",
              key, value, now);
}

bool studentExists(db::Connection &c, const QString &studentId)
{
    return c.scalar<qint64>("SELECT 1 FROM student_users WHERE id = ?", studentId).has_value();
}

bool startsWith(const QByteArray &bytes, std::initializer_list<unsigned char> magic)
{
    qsizetype i = 0;
    for (unsigned char b : magic)
        if (static_cast<unsigned char>(bytes.at(i++)) != b) return false;
    return true;
}

} // namespace

QFuture<void> AdminRepository::updateStudentClass(const QString &classLevel, const QString &studentId)
{
    return m_database.run([classLevel, studentId](db::Connection &c) {
        c.execute("UPDATE student_users SET class_level = ? WHERE id = ?", classLevel, studentId);
    });
}

QFuture<void> AdminRepository::resetStudentPassword(const QString &newPassword, const QString &studentId)
{
    if (newPassword.size() < minStudentPasswordLength)
        return QtFuture::makeExceptionalFuture<void>(
            std::make_exception_ptr(UserError(QStringLiteral("Password must be at least 4 characters."))));
    QPointer<db::Database> database(&m_database);
    // The hash finishes on a worker; the write starts from the application's thread.
    return PasswordHasher::hashAsync(newPassword)
        .then(QCoreApplication::instance(),
              [database, studentId](const QString &hash) {
                  if (!database) throw std::runtime_error("The database has been closed.");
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
        c.execute("DELETE FROM student_users WHERE id = ?", studentId);
    });
}

QFuture<void> AdminRepository::saveSchoolBranding(const QString &motto, const QString &name)
{
    const QString trimmedName = name.trimmed();
    const QString trimmedMotto = motto.trimmed();
    if (trimmedName.isEmpty())
        return QtFuture::makeExceptionalFuture<void>(
            std::make_exception_ptr(UserError(QStringLiteral("School name cannot be empty."))));
    const QDateTime now = m_clock.now();
    return m_database.transaction([trimmedName, trimmedMotto, now](db::Connection &c) {
        writeSetting(c, settings::schoolName, trimmedName, now);
        if (trimmedMotto.isEmpty())
            c.execute("DELETE FROM app_settings WHERE \"key\" = ?", settings::schoolMotto);
        else
            writeSetting(c, settings::schoolMotto, trimmedMotto, now);
    });
}

QString AdminRepository::checkLogoBytes(const QByteArray &bytes)
{
    if (bytes.isEmpty()) return QStringLiteral("Selected logo file is empty.");
    if (bytes.size() > maxLogoBytes) return QStringLiteral("Logo image must be 1 MB or smaller.");
    const bool png = bytes.size() >= 8 && startsWith(bytes, {0x89, 0x50, 0x4E, 0x47});
    const bool jpeg = bytes.size() >= 3 && startsWith(bytes, {0xFF, 0xD8, 0xFF});
    if (!png && !jpeg) return QStringLiteral("Logo must be a valid PNG or JPEG image.");
    // The header alone gives the size: a small file can still decode to a picture too big to
    // hold in memory on every screen that shows it.
    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer, png ? "png" : "jpeg");
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty()) return QStringLiteral("Logo must be a valid PNG or JPEG image.");
    if (size.width() > maxLogoPixels || size.height() > maxLogoPixels)
        return QString::fromUtf8("Logo picture must be at most %1 \u00d7 %1 pixels; this one is %2 \u00d7 %3.")
            .arg(maxLogoPixels)
            .arg(size.width())
            .arg(size.height());
    return {};
}

QFuture<void> AdminRepository::saveSchoolLogoBytes(const QByteArray &bytes)
{
    const QString problem = checkLogoBytes(bytes);
    if (!problem.isEmpty())
        return QtFuture::makeExceptionalFuture<void>(std::make_exception_ptr(UserError(problem)));
    const QString base64 = QString::fromLatin1(bytes.toBase64());
    const QDateTime now = m_clock.now();
    return m_database.run(
        [base64, now](db::Connection &c) { writeSetting(c, settings::schoolLogoBase64, base64, now); });
}

QFuture<void> AdminRepository::clearSchoolLogo()
{
    return deleteSetting(settings::schoolLogoBase64);
}

} // namespace orvane
