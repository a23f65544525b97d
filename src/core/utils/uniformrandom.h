#pragma once

#include <QtGlobal>

#include <utility>

namespace orvane {

// Where shuffles draw their numbers; a test hands in a scripted source to fix the order.
// The draw of a paper runs on the database worker, so an implementation must not assume
// the application's thread.
class UniformRandom {
public:
    virtual ~UniformRandom() = default;
    // A whole number drawn uniformly from 0 .. bound - 1; bound is at least 1.
    [[nodiscard]] virtual quint32 below(quint32 bound) = 0;
};

// The operating system's cryptographically secure generator.
UniformRandom &secureUniformRandom();

// Uniform Fisher-Yates shuffle of a QList or std::vector.
template <class List> void shuffleInPlace(List &list, UniformRandom &random)
{
    for (qsizetype i = qsizetype(list.size()) - 1; i > 0; --i) {
        const auto j = qsizetype(random.below(quint32(i + 1)));
        if (j != i) std::swap(list[i], list[j]);
    }
}

} // namespace orvane
