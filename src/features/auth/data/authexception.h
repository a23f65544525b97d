#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

namespace orvane {

// An account error the user can correct; its message is a finished sentence the sign-in
// screen shows unchanged.
class AuthException : public std::exception {
public:
    explicit AuthException(QString message) : m_message(std::move(message)), m_utf8(m_message.toUtf8()) {}

    [[nodiscard]] const QString &message() const { return m_message; }
    [[nodiscard]] const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};

} // namespace orvane
