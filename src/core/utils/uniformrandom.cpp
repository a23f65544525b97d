#include "uniformrandom.h"

#include <QRandomGenerator>

namespace orvane {

namespace {

class SystemUniformRandom final : public UniformRandom {
public:
    quint32 below(quint32 bound) override
    {
        if (bound <= 1) return 0;
        // Rejection sampling: a plain modulo would favour the low numbers.
        constexpr quint64 range = quint64(1) << 32;
        const quint64 limit = range - range % bound;
        for (;;) {
            const quint64 x = QRandomGenerator::system()->generate();
            if (x < limit) return quint32(x % bound);
        }
    }
};

} // namespace

UniformRandom &secureUniformRandom()
{
    static SystemUniformRandom source;
    return source;
}

} // namespace orvane
