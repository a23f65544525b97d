#pragma once

#include <QByteArray>
#include <QString>

#include <openssl/crypto.h>

namespace orvane {

// Overwrites a secret held in this buffer, then empties it. Only this copy is wiped: a
// buffer that was shared is detached first, leaving the other holders as they were.
inline void wipe(QByteArray &bytes)
{
    if (!bytes.isEmpty()) OPENSSL_cleanse(bytes.data(), size_t(bytes.size()));
    bytes.clear();
}

inline void wipe(QString &text)
{
    if (!text.isEmpty()) OPENSSL_cleanse(text.data(), size_t(text.size()) * sizeof(QChar));
    text.clear();
}

} // namespace orvane
