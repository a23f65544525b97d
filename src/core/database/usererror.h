#pragma once

#include <QString>

#include <stdexcept>

namespace orvane {

// A failure the user can correct, carrying one finished sentence that screens show as it
// is ("Subject name cannot be empty."). Thrown inside database jobs, it reaches the caller
// through the job's future; nothing the job wrote is kept when it ran in a transaction.
class UserError : public std::runtime_error {
public:
    explicit UserError(const QString &message) : std::runtime_error(message.toStdString()) {}

    [[nodiscard]] QString message() const { return QString::fromUtf8(what()); }
};

} // namespace orvane
