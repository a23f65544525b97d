// The Admin PIN and its recovery code: both kept only as PasswordHasher texts in the
// settings table.

#include "adminrepository.h"

#include "core/database/settings.h"
#include "core/security/passwordhasher.h"
#include "core/security/secretwipe.h"

#include <QCoreApplication>
#include <QPointer>

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <utility>

namespace orvane {

namespace {

const char *const invalidPinMessage = "Admin PIN must be 4 to 8 digits.";

// A refused PIN comes back as a future that has already failed, so callers handle it in the same
// place as a hashing or database error.
template <class T> QFuture<T> invalidPin()
{
    return QtFuture::makeExceptionalFuture<T>(std::make_exception_ptr(std::invalid_argument(invalidPinMessage)));
}

// Continuations that start database jobs run on the application's thread and check that
// the database is still open (a hash may finish after the window has closed).
QObject *uiThread()
{
    return QCoreApplication::instance();
}

// Call this inside the continuation, just before the database is used: the QPointer turns null
// when the database object is destroyed, and the throw becomes the failure of the returned future.
void requireOpen(const QPointer<db::Database> &database)
{
    if (!database) throw std::runtime_error("The database has been closed.");
}

std::optional<QString> readSetting(db::Connection &c, const QString &key)
{
    return c.scalar<QString>("SELECT \"value\" FROM app_settings WHERE \"key\" = ?", key);
}

// The same insert-or-replace as updateSetting, for writes that must share one transaction.
void writeSetting(db::Connection &c, const QString &key, const QString &value, const QDateTime &now)
{
    c.execute("INSERT INTO app_settings (\"key\", \"value\", \"updated_at\") VALUES (?, ?, ?) "
              "ON CONFLICT (\"key\") DO UPDATE SET \"value\" = excluded.\"value\", "
              "\"updated_at\" = excluded.\"updated_at\"",
              key, value, now);
}

// Hashes a checked PIN in the background, then stores it.
QFuture<void> storePin(const QPointer<db::Database> &database, const QString &trimmedPin, const QDateTime &now)
{
    // The continuation returns the future of the write, so unwrap is needed for the result to
    // finish with the write and carry its error.
    return PasswordHasher::hashAsync(trimmedPin)
        .then(uiThread(),
              [database, now](const QString &hash) {
                  requireOpen(database);
                  return database->run(
                      [hash, now](db::Connection &c) { writeSetting(c, settings::adminPinHash, hash, now); });
              })
        .unwrap();
}

} // namespace

// Does not trim, so callers pass the trimmed text and must hash that same text.
bool AdminRepository::isValidAdminPin(const QString &trimmedPin)
{
    if (trimmedPin.size() < 4 || trimmedPin.size() > 8) return false;
    // Admits ASCII digits only; QChar::isDigit would also accept the digits of other scripts.
    return std::all_of(trimmedPin.begin(), trimmedPin.end(),
                       [](QChar ch) { return ch >= QLatin1Char('0') && ch <= QLatin1Char('9'); });
}

// Each random byte picks one character, and a dash goes in before the second half. The dash is
// only for reading, as normalizeRecoveryCode drops it before the code is hashed or checked.
QString AdminRepository::generateRecoveryCode(RandomSource &random)
{
    QByteArray draw = random.bytes(recoveryCodeLength);
    QString code;
    for (int i = 0; i < recoveryCodeLength; ++i) {
        if (i == recoveryCodeLength / 2) code += QLatin1Char('-');
        // 256 is a multiple of 32, so every character is equally likely.
        code += recoveryCodeAlphabet.at(static_cast<unsigned char>(draw.at(i)) % recoveryCodeAlphabet.size());
    }
    // These bytes determine the whole code, so they are wiped once the text is built.
    wipe(draw);
    return code;
}

// Setup and reset both hash or check this form, so a code matches whatever its case, spacing or
// dashes: " ab-c d " becomes "ABCD".
QString AdminRepository::normalizeRecoveryCode(const QString &code)
{
    QString out;
    for (QChar ch : code.trimmed().toUpper())
        if (!ch.isSpace() && ch != QLatin1Char('-')) out += ch;
    return out;
}

QFuture<bool> AdminRepository::hasAdminPin()
{
    return m_database.run([](db::Connection &c) {
        const std::optional<QString> stored = readSetting(c, settings::adminPinHash);
        // A row holding an empty text counts as no PIN, just like a missing row.
        return stored && !stored->isEmpty();
    });
}

QFuture<void> AdminRepository::setAdminPin(const QString &pin)
{
    const QString trimmed = pin.trimmed();
    if (!isValidAdminPin(trimmed)) return invalidPin<void>();
    return storePin(QPointer<db::Database>(&m_database), trimmed, m_clock.now());
}

QFuture<bool> AdminRepository::verifyAdminPin(const QString &pin)
{
    const QString trimmed = pin.trimmed();
    // The second step only compares hashes and captures nothing but the PIN, so it needs no check
    // that the database is still open.
    return m_database.run([](db::Connection &c) { return readSetting(c, settings::adminPinHash); })
        .then(uiThread(),
              [trimmed](const std::optional<QString> &stored) {
                  // A missing hash is a plain no rather than an error. The ready future gives both
                  // returns the same type.
                  if (!stored) return QtFuture::makeReadyFuture(false);
                  return PasswordHasher::verifyAsync(trimmed, *stored);
              })
        .unwrap();
}

// The result is the readable code. Only its hash is stored, so it cannot be read back from the
// settings later.
QFuture<QString> AdminRepository::setupAdminPinWithRecovery(const QString &pin)
{
    const QString trimmed = pin.trimmed();
    if (!isValidAdminPin(trimmed)) return invalidPin<QString>();
    const QString code = generateRecoveryCode();
    const QPointer<db::Database> database(&m_database);
    // Taken once at the call, so both rows carry the same time however long the hashing lasts.
    const QDateTime now = m_clock.now();
    // Both hashes first, then both rows in one transaction: a PIN is never stored without
    // its recovery code.
    QFuture<QString> codeHash = PasswordHasher::hashAsync(normalizeRecoveryCode(code));
    // The hash of the code has already been started, so the two can overlap; the continuation then
    // waits for that one.
    return PasswordHasher::hashAsync(trimmed)
        .then(uiThread(),
              [codeHash](const QString &pinHash) mutable {
                  // Calling then changes the captured future, hence the mutable lambda. If either
                  // hash fails, the steps after it are skipped and nothing is written.
                  return codeHash.then(
                      [pinHash](const QString &recoveryHash) { return std::pair(pinHash, recoveryHash); });
              })
        .unwrap()
        .then(uiThread(),
              [database, now, code](const std::pair<QString, QString> &hashes) {
                  requireOpen(database);
                  // The code is handed out only after the transaction has succeeded; a failed one
                  // leaves the caller with the error and no code.
                  return database
                      ->transaction([hashes, now](db::Connection &c) {
                          writeSetting(c, settings::adminPinHash, hashes.first, now);
                          writeSetting(c, settings::adminRecoveryHash, hashes.second, now);
                      })
                      .then([code] { return code; });
              })
        .unwrap();
}

// A wrong or missing code gives false; a malformed PIN or a failing step gives an error. Only the
// PIN row is replaced, the recovery row stays as it is.
QFuture<bool> AdminRepository::resetAdminPinWithRecoveryCode(const QString &newPin, const QString &code)
{
    const QString trimmed = newPin.trimmed();
    if (!isValidAdminPin(trimmed)) return invalidPin<bool>();
    const QString normalized = normalizeRecoveryCode(code);
    const QPointer<db::Database> database(&m_database);
    const QDateTime now = m_clock.now();
    return m_database.run([](db::Connection &c) { return readSetting(c, settings::adminRecoveryHash); })
        .then(uiThread(),
              [normalized](const std::optional<QString> &stored) {
                  // A code made only of spaces and dashes is empty once normalized, and is refused
                  // here without hashing.
                  if (!stored || stored->isEmpty() || normalized.isEmpty()) return QtFuture::makeReadyFuture(false);
                  return PasswordHasher::verifyAsync(normalized, *stored);
              })
        .unwrap()
        .then(uiThread(),
              [trimmed, database, now](bool matches) {
                  if (!matches) return QtFuture::makeReadyFuture(false);
                  return storePin(database, trimmed, now).then([] { return true; });
              })
        .unwrap();
}

} // namespace orvane
