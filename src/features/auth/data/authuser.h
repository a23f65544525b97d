#pragma once

#include <QString>

namespace orvane {

// The signed-in student.
struct AuthUser {
    QString id;
    QString username;
    QString displayName;
    QString classLevel;
    bool operator==(const AuthUser &) const = default;
};

} // namespace orvane
