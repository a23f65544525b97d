#pragma once

#include <QByteArray>
#include <QFuture>
#include <QString>

namespace orvane {

// Salted, slow hashes of typed secrets (passwords, the Admin PIN, the recovery code) in the
// self-describing text "pbkdf2_sha256$<iterations>$<salt>$<key>" (standard Base64 pieces).
// Stateless; the Async variants run on a background thread so the screen keeps drawing.
class PasswordHasher {
public:
    static constexpr const char *scheme = "pbkdf2_sha256";
    static constexpr int iterations = 30000;
    static constexpr int saltLength = 16;
    static constexpr int keyLength = 32;

    // A new text for the secret's UTF-8 bytes, with a fresh salt every time.
    [[nodiscard]] static QString hash(const QString &secret);
    // Whether the secret matches the stored text; false (never an error) for a malformed text.
    [[nodiscard]] static bool verify(const QString &secret, const QString &stored);

    // hash and verify on a background worker; continue with .then(context, ...).
    [[nodiscard]] static QFuture<QString> hashAsync(const QString &secret);
    [[nodiscard]] static QFuture<bool> verifyAsync(const QString &secret, const QString &stored);

    // PBKDF2 (RFC 8018) with HMAC-SHA-256 from libcrypto; throws when libcrypto fails.
    [[nodiscard]] static QByteArray derive(const QByteArray &secret, const QByteArray &salt, int iterations,
                                           int length);
};

} // namespace orvane
