#pragma once

#include "core/utils/localtime.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>

namespace orvane::db {

// One value bound to or read from SQLite.
using SqlValue = std::variant<std::monostate, qint64, double, QString, QByteArray>;

// A failure reported by SQLite (or by the layer right above it).
class DatabaseError : public std::runtime_error {
public:
    explicit DatabaseError(const std::string &message, int code = 1)
        : std::runtime_error(message), m_code(code) {}
    [[nodiscard]] int code() const { return m_code; }

private:
    int m_code;
};

// A file that is not used at all: nothing has been written to it when this is thrown.
class UnusableFileError : public DatabaseError {
public:
    enum Kind { NewerVersion, Damaged, ReadOnly };
    UnusableFileError(Kind kind, const std::string &message) : DatabaseError(message), m_kind(kind) {}
    [[nodiscard]] Kind kind() const { return m_kind; }

private:
    Kind m_kind;
};

// A write refused before SQLite sees it (for example a required column left out).
class InvalidDataError : public DatabaseError {
public:
    using DatabaseError::DatabaseError;
};

// Conversions between C++ field types and SqlValue. Date-times are whole Unix seconds.
template <class T> struct SqlType;

template <> struct SqlType<QString> {
    static SqlValue to(const QString &v) { return v; }
    static QString from(const SqlValue &v)
    {
        if (auto s = std::get_if<QString>(&v)) return *s;
        if (auto i = std::get_if<qint64>(&v)) return QString::number(*i);
        if (auto d = std::get_if<double>(&v)) return QString::number(*d);
        if (auto b = std::get_if<QByteArray>(&v)) return QString::fromUtf8(*b);
        return {};
    }
};

template <> struct SqlType<qint64> {
    static SqlValue to(qint64 v) { return v; }
    static qint64 from(const SqlValue &v)
    {
        if (auto i = std::get_if<qint64>(&v)) return *i;
        if (auto d = std::get_if<double>(&v)) return static_cast<qint64>(*d);
        if (auto s = std::get_if<QString>(&v)) return s->toLongLong();
        return 0;
    }
};

template <> struct SqlType<int> {
    static SqlValue to(int v) { return qint64(v); }
    static int from(const SqlValue &v) { return static_cast<int>(SqlType<qint64>::from(v)); }
};

template <> struct SqlType<double> {
    static SqlValue to(double v) { return v; }
    static double from(const SqlValue &v)
    {
        if (auto d = std::get_if<double>(&v)) return *d;
        return static_cast<double>(SqlType<qint64>::from(v));
    }
};

template <> struct SqlType<bool> {
    static SqlValue to(bool v) { return qint64(v ? 1 : 0); }
    static bool from(const SqlValue &v) { return SqlType<qint64>::from(v) != 0; }
};

template <> struct SqlType<QByteArray> {
    static SqlValue to(const QByteArray &v) { return v; }
    static QByteArray from(const SqlValue &v)
    {
        if (auto b = std::get_if<QByteArray>(&v)) return *b;
        if (auto s = std::get_if<QString>(&v)) return s->toUtf8();
        return {};
    }
};

// Stored as whole seconds since the epoch: the sub-second part is dropped on write,
// and reading gives back a local date-time.
template <> struct SqlType<QDateTime> {
    static SqlValue to(const QDateTime &v) { return qint64(v.toSecsSinceEpoch()); }
    static QDateTime from(const SqlValue &v)
    {
        return localtime::fromSecsSinceEpoch(SqlType<qint64>::from(v));
    }
};

template <class T> struct SqlType<std::optional<T>> {
    static SqlValue to(const std::optional<T> &v)
    {
        return v ? SqlType<T>::to(*v) : SqlValue{};
    }
    static std::optional<T> from(const SqlValue &v)
    {
        if (std::holds_alternative<std::monostate>(v)) return std::nullopt;
        return SqlType<T>::from(v);
    }
};

template <class T> SqlValue toSql(const T &v) { return SqlType<T>::to(v); }
inline SqlValue toSql(const char *v) { return QString::fromUtf8(v); }
template <class T> T fromSql(const SqlValue &v) { return SqlType<T>::from(v); }

} // namespace orvane::db
