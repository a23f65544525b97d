#pragma once

#include <QString>
#include <QUnhandledException>

#include <exception>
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

// The sentence to show for a failure caught with catch (...): a UserError's message, another
// exception's text. Work run by QtConcurrent arrives wrapped; the wrapper is looked through.
inline QString errorMessage(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const QUnhandledException &wrapped) {
        if (wrapped.exception()) return errorMessage(wrapped.exception());
    } catch (const UserError &e) {
        return e.message();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
    }
    return QStringLiteral("An unexpected error occurred.");
}

} // namespace orvane
