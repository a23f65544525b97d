#pragma once

#include "core/database/database.h"
#include "core/security/securerandom.h"
#include "core/utils/clock.h"

#include <QFuture>

namespace orvane {

// Administration reads and writes: settings, question banks, the subject catalogue.
class AdminRepository {
public:
    explicit AdminRepository(db::Database &database, const Clock &clock = systemClock())
        : m_database(database), m_clock(clock) {}

    // Inserts the setting, or overwrites the value and updated_at of an existing key.
    QFuture<void> updateSetting(const QString &key, const QString &value);
    // Deletes the row of that key; a missing key is no error.
    QFuture<void> deleteSetting(const QString &key);

    // Admin PIN and recovery code (adminrepositorypin.cpp). A PIN is 4 to 8 ASCII digits
    // after trimming; a PIN breaking that fails with std::invalid_argument.
    static constexpr int recoveryCodeLength = 8;
    // A-Z without I and O, then 2-9: 32 characters that cannot be mistaken for each other.
    static inline const QString recoveryCodeAlphabet = QStringLiteral("ABCDEFGHJKLMNPQRSTUVWXYZ23456789");
    [[nodiscard]] static bool isValidAdminPin(const QString &trimmedPin);
    // A new code in its shown form, "XXXX-XXXX".
    [[nodiscard]] static QString generateRecoveryCode(RandomSource &random = secureRandom());
    // Trimmed, upper-cased, without white space or hyphens: the form that is hashed.
    [[nodiscard]] static QString normalizeRecoveryCode(const QString &code);

    QFuture<bool> hasAdminPin();
    QFuture<void> setAdminPin(const QString &pin);
    // False when no PIN is stored.
    QFuture<bool> verifyAdminPin(const QString &pin);
    // Stores the PIN and the hash of a new recovery code together; answers the code's shown
    // form, which is stored nowhere.
    QFuture<QString> setupAdminPinWithRecovery(const QString &pin);
    // Replaces the PIN when the code matches the stored recovery hash (which is kept).
    QFuture<bool> resetAdminPinWithRecoveryCode(const QString &newPin, const QString &code);


private:
    db::Database &m_database;
    const Clock &m_clock;
};

} // namespace orvane
