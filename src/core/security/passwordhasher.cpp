/*
 * Turns a secret into a storable text and checks a secret against such a text. hash draws a salt,
 * derives a key and joins both with the iteration count; verify splits the text and derives again
 * with the salt, count and key length found in it, so texts made with another count still verify.
 * The Async variants run these two on a pool thread. The UTF-8 copy of the secret is wiped even
 * when derive throws.
 */
#include "passwordhasher.h"

#include "secretwipe.h"
#include "securerandom.h"

#include <QStringList>
#include <QtConcurrent/QtConcurrentRun>

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <optional>
#include <stdexcept>

namespace orvane {

namespace {

// Standard Base64 with "=" padding and nothing else; nothing when the text is not that.
std::optional<QByteArray> strictBase64(const QString &text)
{
    // Padded Base64 comes in groups of four characters. An empty text passes and decodes to no
    // bytes, which verify refuses for the key.
    if (text.size() % 4 != 0) return std::nullopt;
    // toLatin1 cannot keep every character, so non-ASCII text is refused before the conversion
    // could change it.
    for (QChar ch : text)
        if (ch.unicode() > 0x7F) return std::nullopt;
    auto decoded = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::Base64Encoding |
                                                                       QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) return std::nullopt;
    return decoded.decoded;
}

// A whole decimal number made of ASCII digits only; nothing when it does not fit an int.
std::optional<int> decimal(const QString &text)
{
    if (text.isEmpty()) return std::nullopt;
    // toInt alone would also take a sign or surrounding spaces, such as "+5" or " 5".
    for (QChar ch : text)
        if (ch < QLatin1Char('0') || ch > QLatin1Char('9')) return std::nullopt;
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok) return std::nullopt;
    return value;
}

// Runs work on a pool thread, then frees that thread's libcrypto state (error queue,
// random generator): pool threads may outlive libcrypto's own clean-up at exit.
template <class Work> auto inBackground(Work work)
{
    return QtConcurrent::run([work = std::move(work)] {
        // The destructor runs after work has produced its result and also when work throws, so the
        // thread's state is freed on both paths.
        struct ThreadStop {
            ~ThreadStop() { OPENSSL_thread_stop(); }
        } stop;
        return work();
    });
}

} // namespace

QByteArray PasswordHasher::derive(const QByteArray &secret, const QByteArray &salt, int iterationCount, int length)
{
    QByteArray key(length, Qt::Uninitialized);
    if (PKCS5_PBKDF2_HMAC(secret.constData(), int(secret.size()),
                          reinterpret_cast<const unsigned char *>(salt.constData()), int(salt.size()),
                          iterationCount, EVP_sha256(), length, reinterpret_cast<unsigned char *>(key.data())) != 1)
        throw std::runtime_error("Key derivation failed.");
    return key;
}

QString PasswordHasher::hash(const QString &secret)
{
    const QByteArray salt = secureRandom().bytes(saltLength);
    QByteArray utf8 = secret.toUtf8();
    QByteArray key;
    try {
        key = derive(utf8, salt, iterations, keyLength);
    } catch (...) {
        wipe(utf8);
        throw;
    }
    wipe(utf8);
    const QString text = QLatin1String(scheme) + QLatin1Char('$') + QString::number(iterations) + QLatin1Char('$') +
                         QLatin1String(salt.toBase64()) + QLatin1Char('$') + QLatin1String(key.toBase64());
    wipe(key);
    return text;
}

bool PasswordHasher::verify(const QString &secret, const QString &stored)
{
    const QStringList pieces = stored.split(QLatin1Char('$'));
    if (pieces.size() != 4 || pieces[0] != QLatin1String(scheme)) return false;
    const std::optional<int> iterationCount = decimal(pieces[1]);
    if (!iterationCount || *iterationCount <= 0) return false;
    const std::optional<QByteArray> salt = strictBase64(pieces[2]);
    std::optional<QByteArray> expected = strictBase64(pieces[3]);
    // Two empty keys would compare equal for whatever secret was typed, so an empty expected key
    // is refused before deriving.
    if (!salt || !expected || expected->isEmpty()) return false;

    QByteArray utf8 = secret.toUtf8();
    QByteArray actual;
    try {
        actual = derive(utf8, *salt, *iterationCount, int(expected->size()));
    } catch (...) {
        wipe(utf8);
        throw;
    }
    wipe(utf8);
    // Constant time: every byte pair is compared, with no early exit.
    const bool same = actual.size() == expected->size() &&
                      CRYPTO_memcmp(actual.constData(), expected->constData(), size_t(actual.size())) == 0;
    wipe(actual);
    wipe(*expected);
    return same;
}

QFuture<QString> PasswordHasher::hashAsync(const QString &secret)
{
    // The lambda holds its own QString, because the caller's reference may be gone by the time the
    // pool thread runs.
    return inBackground([secret] { return hash(secret); });
}

QFuture<bool> PasswordHasher::verifyAsync(const QString &secret, const QString &stored)
{
    return inBackground([secret, stored] { return verify(secret, stored); });
}

} // namespace orvane
