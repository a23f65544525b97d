/*
 * Fills a buffer from RAND_bytes and throws when that fails, so no caller receives uninitialised
 * bytes; the one source has no fields and is built on the first secureRandom call.
 */
#include "securerandom.h"

#include <openssl/rand.h>

#include <stdexcept>

namespace orvane {

namespace {

class OpenSslRandom final : public RandomSource {
public:
    QByteArray bytes(int count) override
    {
        QByteArray out(count, Qt::Uninitialized);
        if (count > 0 && RAND_bytes(reinterpret_cast<unsigned char *>(out.data()), count) != 1)
            throw std::runtime_error("The secure random source failed.");
        return out;
    }
};

} // namespace

RandomSource &secureRandom()
{
    static OpenSslRandom source;
    return source;
}

} // namespace orvane
