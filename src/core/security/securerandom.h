#pragma once

#include <QByteArray>

namespace orvane {

// Where salts and recovery codes draw their bytes; a test can hand in a fixed source to
// see what a draw turns into.
class RandomSource {
public:
    virtual ~RandomSource() = default;
    // count bytes, each uniform over 0-255; throws when no secure bytes can be drawn.
    [[nodiscard]] virtual QByteArray bytes(int count) = 0;
};

// The platform's cryptographically secure source (OpenSSL RAND_bytes).
RandomSource &secureRandom();

} // namespace orvane
